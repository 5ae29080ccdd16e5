/*
 * Keeps a module's amplifier offsets in a small text file under its serial number and loads them
 * back only for the same module. Writing does not check the values, so the caller runs
 * fun__valida_gera_arq_offset first. Reading takes two steps: gsub_carrega_arquivo_offset fetches
 * the lines, then sub_carrega_controles_interface_OFFSETs compares the serial and sets the rows.
 */
#include "calibration/offset_file.h"

#include "device/device_data.h"
#include "platform/string_table.h"

#include <algorithm>

bool fun__valida_digitacao_campo_offset(int codigo_tecla, const QString& texto_campo)
{
    // 8 is Backspace, which has to pass or the field could not be corrected.
    if ((codigo_tecla >= '0' && codigo_tecla <= '9') || codigo_tecla == 8)
        return true;
    // Looks at whether a minus exists, not at where the new one goes; the finished text is judged
    // by fun__valida_gera_arq_offset.
    if (codigo_tecla == '-')
        return !texto_campo.contains(QLatin1Char('-'));
    return false;
}

ValidacaoOffset fun__valida_gera_arq_offset(const OffsetsCampos& offsets)
{
    for (int r = 0; r < 7; ++r)
        for (int l = 0; l < 2; ++l)
            if (!numero_inteiro_servico(offsets[static_cast<size_t>(r)][static_cast<size_t>(l)]))
                return {false, r, l};
    return {};
}

QStringList gera_linhas_offset(const QString& num_serie, const OffsetsCampos& offsets)
{
    QStringList l;
    l << QStringLiteral("0;NUM_SERIE;") + num_serie;
    // Uses the label table the loader searches, so a row written at index r is loaded at index r.
    // With the serial line the file has eight lines.
    for (size_t r = 0; r < 7; ++r)
        l << QStringLiteral("1;") + g_faixas_ganho[r] + QLatin1Char(';') + offsets[r][0] + QLatin1Char(';')
                 + offsets[r][1];
    return l;
}

bool grava_arquivo_offset(const QString& caminho, const QString& num_serie, const OffsetsCampos& offsets,
                          FalhaArquivo* falha)
{
    return grava_linhas_texto(caminho, gera_linhas_offset(num_serie, offsets), falha);
}

bool gsub_carrega_arquivo_offset(const QString& caminho, QStringList& linhas, FalhaArquivo* falha)
{
    return le_linhas_texto(caminho, linhas, falha);
}

CargaOffset sub_carrega_controles_interface_OFFSETs(const QStringList& linhas, const QString& num_serie,
                                                    OffsetsCampos& offsets)
{
    CargaOffset carga;
    // Every bad line ends through here, which copies its index and failure into the result. Rows
    // set by earlier lines stay set.
    auto para = [&](const FalhaArquivo& f) {
        carga.situacao = CargaOffset::linha_invalida;
        carga.indice_linha = f.indice_linha;
        carga.falha = f;
        return carga;
    };
    // An empty list has no line to blame, so index 0 is reported.
    if (linhas.isEmpty())
        return para({ERRO_CAMPOS_FALTANDO, platform::LoadResString(30680), 0});
    // Another module's file changes nothing: its serial line is looked for
    // before any line is applied, wherever it stands.
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList c = linhas.at(i).split(QLatin1Char(';'));
        // A serial line with fewer than three fields is left alone here and reported as a failure
        // by the second pass. Capitals on both sides make "keltoc123a4" and "KELTOC123A4" the same
        // module.
        if (c.size() >= 3 && c.at(0) == QLatin1String("0") && c.at(2).toUpper() != num_serie.toUpper()) {
            carga.situacao = CargaOffset::serie_diferente;
            carga.indice_linha = i;
            carga.num_serie_arquivo = c.at(2);
            return carga;
        }
    }
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas.at(i).isEmpty())
            return para(falha_campos_faltando(i));
        const QStringList c = linhas.at(i).split(QLatin1Char(';'));
        const QString& tipo = c.at(0);
        if (tipo == QLatin1String("0")) {
            if (c.size() < 3)
                return para(falha_campos_faltando(i));
            if (c.at(2).toUpper() != num_serie.toUpper()) {
                carga.situacao = CargaOffset::serie_diferente;
                carga.indice_linha = i;
                carga.num_serie_arquivo = c.at(2);
                return carga;
            }
        } else if (tipo == QLatin1String("1")) {
            if (c.size() < 2)
                return para(falha_campos_faltando(i));
            const auto f = std::find(g_faixas_ganho.begin(), g_faixas_ganho.end(), c.at(1));
            // An unknown range is passed over before its values are counted or checked.
            if (f == g_faixas_ganho.end())
                continue;
            if (c.size() < 4)
                return para(falha_campos_faltando(i));
            // A value the field would cut, or that is no whole number, would
            // change the offset without anyone seeing it.
            for (int v = 2; v <= 3; ++v)
                if (!numero_inteiro_servico(c.at(v)) || c.at(v).size() > TAMANHO_CAMPO_OFFSET_ARQUIVO)
                    return para(falha_valor_invalido(
                        i, platform::LoadResString(30681)));
            // Both sides are replaced together, after both values have passed, so a row never
            // mixes an old side with a new one.
            offsets[static_cast<size_t>(f - g_faixas_ganho.begin())] = {c.at(2), c.at(3)};
        }
        // Other types are passed over.
    }
    // Still at its default, completa. Ranges without a line in the file keep the offsets they had.
    return carga;
}

QString mensagem_offset_serie_diferente(const QString& num_serie_campo, const QString& num_serie_arquivo)
{
    // Shown in capitals, the form in which the two serials were compared.
    return platform::LoadResString(30590) + num_serie_campo.toUpper()
           + QStringLiteral("\r\n\r\n") + platform::LoadResString(30591)
           + num_serie_arquivo.toUpper();
}
