/*
 * Writes the samples of a drawn curve to a text file, one number per line, and runs the export
 * command that triggers it. The command raises a shared flag, has the trace drawn again through a
 * callback and lowers the flag; the callback returns the counts of written and failed files. Those
 * counts decide whether the user sees a success message, a notice that nothing was exported, or
 * nothing more.
 */
#include "display/signal_export.h"

#include "config/typ_ini.h"

#include "display/display_globals.h"
#include "display/vb_float.h"
#include "platform/codec_1252.h"
#include "platform/error_box.h"
#include "platform/erro_gravacao.h"
#include "platform/gravacao_conferida.h"
#include "platform/prompts.h"
#include "platform/simple_error.h"
#include "platform/string_table.h"
#include "platform/vb_numbers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// "BERA  Traçado:C_1_X" becomes "EX_SINAL_BERA__Tracado_C_1_X.TXT". Other accented letters count
// as letters and stay. Titles that differ just in dropped characters share one name, so the later
// export replaces the earlier.
QString nome_arquivo_exporta_sinal(const QString& titulo)
{
    QString t = titulo;
    t.replace(u' ', u'_').replace(u':', u'_').replace(QChar(0x00E7), u'c');
    // The title comes from stored trace data: only letters, digits, "_",
    // "-" and "." reach the file name, so it always names a file of the
    // folder itself.
    QString nome;
    for (const QChar ch : t)
        if (ch.isLetterOrNumber() || ch == u'_' || ch == u'-' || ch == u'.')
            nome += ch;
    return QStringLiteral("EX_SINAL_") + nome + QStringLiteral(".TXT");
}

QByteArray conteudo_exporta_sinal(const matriz_amostras& amostras, int16_t n, float offset, int16_t y_min,
                                  int16_t y_max, uint8_t canal, const QString& inverter, const QString& titulo)
{
    QString texto = QStringLiteral(" \r\n");
    texto += QStringLiteral("CANAL: ") + QString::number(canal) + u' ' + titulo + QStringLiteral("\r\n");
    const bool plano = inverter == QLatin1String("NAO");
    // Starts at sample 1 and stops at n − 1, so 512 gives 511 lines and an n of 1 or less gives
    // the two header lines alone.
    for (int i = 1; i <= n - 1; ++i) {
        const float s = amostras(canal, i);
        // With "NAO", sample 3000 and offset 100 give y 3100, written as 4096 − 3100 = 996. With
        // other text y is 1096 + 100 = 1196, written as 2900. The limits apply to y before this
        // last flip, so y_min caps the largest number written.
        float y = plano ? display::sng(double(s) + offset) : display::sng(double(4096.0f - s) + offset);
        if (y < y_min)
            y = y_min;
        else if (y > y_max)
            y = y_max;
        texto += QString::number(vb::CLng(4096.0f - y)) + QStringLiteral("\r\n");
    }
    return platform::to_cp1252(texto);
}

// Returns true only after the file has been written. Failures are reported here and come back as
// false, so the caller should count them without a second message.
bool gsub__exporta_sinal(const matriz_amostras& amostras, int16_t n, platform::PictureBox& pic, int32_t lng_cor,
                         float offset, int16_t y_min, int16_t y_max, float, float, uint8_t canal, float,
                         const QString& inverter, const QString& titulo, const QString& pasta)
{
    try {
        pic.setForeColor(lng_cor);
        const QString nome = nome_arquivo_exporta_sinal(titulo);
        // The program's folder is read-only on Linux: the data folder.
        const QString dir = pasta.isEmpty() ? g_ini.str_path_banco_dados : pasta;
        if (dir.isEmpty())
            throw platform::RuntimeError(76, QStringLiteral("Path not found"));
        const QString caminho = QDir(dir).filePath(nome);
        const QByteArray conteudo = conteudo_exporta_sinal(amostras, n, offset, y_min, y_max, canal, inverter, titulo);
        // The samples are the patient's: the file is the owner's alone, and
        // it replaces an earlier export only once the drive holds all of it.
        platform::FalhaGravacao falha;
        if (!platform::grava_arquivo_conferido(caminho, conteudo, falha, true)) {
            const platform::ErroGravacao erro = platform::erro_gravacao(falha.numero);
            throw platform::RuntimeError(erro.numero, erro.descricao + QStringLiteral(": ") + falha.motivo);
        }
        return true;
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("gsub__exporta_sinal"), QLatin1String(MODULO_DISPLAY), e, true);
        return false;
    }
}

// The channel number is part of the title, and so of a file name built from it, which keeps the
// channels of one trace in separate files.
QString titulo_exporta_sinal(const QString& nome_tipo, uint8_t canal, const QString& rotulo, const QString& sufixo)
{
    return nome_tipo + QStringLiteral("  Traçado:C_") + QString::number(canal) + u'_' + rotulo + sufixo;
}

namespace {
const QString k_procedimento_exportar = QStringLiteral("cmd__exportar_Click");
const QString k_janela_exportar = QStringLiteral("frm__22_aquisicao");
} // namespace

// Returns silently when the list has no items or no text. fboo_exportar_sinal belongs to the
// caller and must be false again on every way out.
void cmd__exportar_Click(const QString& texto, int itens, bool& fboo_exportar_sinal,
                         const std::function<resultado_vista(uint8_t)>& coloca_sinal)
{
    try {
        if (itens < 1 || texto.isEmpty())
            return;
        // Converted before the flag goes up, so text that is no valid trace code fails without
        // starting an export.
        const uint8_t tracado = vb::CByte(vb::CDbl(texto));
        fboo_exportar_sinal = true;
        resultado_vista r;
        if (coloca_sinal)
            r = coloca_sinal(tracado);
        fboo_exportar_sinal = false;
        // Success only for files written: a failed file was reported by the
        // export itself, and a trace without a drawn curve wrote nothing.
        if (r.falhas_exportacao > 0)
            return;
        if (r.arquivos_exportados == 0) {
            platform::MsgBox(platform::LoadResString(9101), platform::vbOKOnly);
            return;
        }
        fboo_exportar_sinal = false;
        platform::MsgBox(platform::LoadResString(31043) + texto + platform::LoadResString(31044),
                         platform::vbOKOnly);
    } catch (const platform::RuntimeError& e) {
        // Left set, the flag would make every later redraw write files.
        fboo_exportar_sinal = false;
        // A RuntimeError keeps its own number and description in the message; other exceptions,
        // caught below, are shown under number 5.
        platform::MsgBox(platform::simple_error_text(k_procedimento_exportar, k_janela_exportar, e.number, e.description()),
                         platform::vbOKOnly);
    } catch (const std::exception& e) {
        fboo_exportar_sinal = false;
        platform::MsgBox(platform::simple_error_text(k_procedimento_exportar, k_janela_exportar, 5,
                                                     QString::fromStdString(e.what())),
                         platform::vbOKOnly);
    }
}
