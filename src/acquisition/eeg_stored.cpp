/*
 * Reads a consultation's two EEG channel texts from the database and works out how far the display
 * can scroll over them. The recording uses both functions by default, when its events supply no
 * replacement.
 */
#include "acquisition/eeg_stored.h"

#include "acquisition/signal_encoding.h"
#include "database/database.h"
#include "platform/vb_numbers.h"

namespace eeg {

namespace {
bool sem_gravacao(const QByteArray& t)
{
    for (char c : t)
        if (c != ' ')
            return false;
    return true;  // empty, or blanks only
}
} // namespace

bool fun__EEG_carrega_sinal_BD(int32_t paciente, int32_t consulta, QByteArray& esquerdo, QByteArray& direito)
{
    esquerdo.clear();
    direito.clear();
    const QString slot = QStringLiteral("qry_tabela_aux");
    if (gfun__Abre_Tabela(slot, QStringLiteral("SELECT * FROM Consulta WHERE id_paciente=? AND Id_indice_consulta=?"),
                          {paciente, consulta})
        != 0)
        return false;
    database::Recordset& rs = database::recordset(slot);
    if (rs.is_open() && !rs.eof() && !rs.is_null(QStringLiteral("str_eeg_sinal_ouvido_esquerdo"))
        && !rs.is_null(QStringLiteral("str_eeg_sinal_ouvido_direito"))) {
        esquerdo = sinal::bytes_do_valor(rs.value(QStringLiteral("str_eeg_sinal_ouvido_esquerdo")));
        direito = sinal::bytes_do_valor(rs.value(QStringLiteral("str_eeg_sinal_ouvido_direito")));
    }
    gsub__fecha_tabela(slot);
    // One blank channel discards both, so callers never get a single channel. The same test covers
    // a row not found and null fields, where the texts are still empty.
    if (sem_gravacao(esquerdo) || sem_gravacao(direito)) {
        esquerdo.clear();
        direito.clear();
        return false;
    }
    return true;
}

FaixaRolagem sub__EEG_inicializa_scroll_bar(int32_t comprimento, int32_t taxa, int32_t bytes, int32_t largura)
{
    FaixaRolagem f;
    const int32_t amostras = vb::CLng(double(comprimento) / bytes);
    const int32_t segundos = amostras / taxa;
    // A full text of 43,200 bytes is 21,600 samples or 180 s; a width of 1125 gives 1125 / 120 =
    // 9, so the maximum is 171.
    f.maximo = vb::CInt(segundos - largura / taxa);
    if (f.maximo < 0)
        f.maximo = 0;
    f.valor = 0;
    f.habilitada = true;
    return f;
}

} // namespace eeg
