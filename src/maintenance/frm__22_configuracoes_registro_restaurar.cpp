/*
 * Restores the program's settings from an archive. The timer handler lists the entries, keeps the
 * indexes of the settings texts, asks, and lets fun_restaurar_copia extract them into the data
 * folder and set g_str_arquivo_registro to the one to read. That text is loaded into a copy of
 * g_ini, corrected by the load rule, and only then becomes g_ini and is saved. Failures found on
 * the way leave through sair, which closes the window.
 */
#include "maintenance/frm__22_configuracoes_registro_restaurar.h"

#include "maintenance/copia_registro.h"
#include "maintenance/destino_copia.h"
#include "maintenance/zip_mensagens.h"

#include "config/settings_store.h"
#include "config/typ_ini.h"
#include "platform/error_box.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "platform/window_size.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace maintenance {

namespace {
const QString kJanela = QStringLiteral("frm__22_configuracoes_registro_restaurar");

// Clears both possible names before an extraction. fun_restaurar_copia picks the text to read by
// which file exists, so a leftover would pass for the restored one.
void apagar_textos_registro(const QString& pasta)
{
    for (const char* nome : {kArquivoRegistroAntigo, kArquivoRegistro}) {
        const QString caminho = QDir(pasta).filePath(QLatin1String(nome));
        if (QFileInfo::exists(caminho))
            QFile::remove(caminho);
    }
}
} // namespace

frm__22_configuracoes_registro_restaurar::frm__22_configuracoes_registro_restaurar(QWidget* parent)
    : janela_restauracao(1251, 8233, 100, parent)
{
    setObjectName(kJanela);
    fra__consultas = new QGroupBox(platform::LoadResString(1102), this);
    auto* grade = new QGridLayout(fra__consultas);
    const int legendas[2] = {1252, 8234};
    const int dicas[2] = {1255, 1256};
    // Here caption and value share index and row, 0 for the date and 1 for the count.
    for (int i = 0; i < 2; ++i) {
        lbl__estado[size_t(i)] = new QLabel(platform::LoadResString(legendas[i]), fra__consultas);
        lbl__estado_valor[size_t(i)] = new QLabel(fra__consultas);
        QFont negrito = lbl__estado_valor[size_t(i)]->font();
        negrito.setBold(true);
        lbl__estado_valor[size_t(i)]->setFont(negrito);
        grade->addWidget(lbl__estado[size_t(i)], i, 0);
        grade->addWidget(lbl__estado_valor[size_t(i)], i, 1);
        // Labelled by its caption (screen readers would name it by the frame).
        platform::nomear_valor(lbl__estado_valor[size_t(i)], lbl__estado[size_t(i)]);
        platform::instala_dica(lbl__estado[size_t(i)], platform::LoadResString(dicas[i]));
        platform::instala_dica(lbl__estado_valor[size_t(i)], platform::LoadResString(dicas[i]));
    }
    layout_->insertWidget(0, fra__consultas);
    platform::instala_dica(this, platform::LoadResString(1254));
    platform::fit_to_screen(this, QSize(372, 170));
}

void frm__22_configuracoes_registro_restaurar::mostrar_reparos(const QStringList& reparos)
{
    // A box that lists every repair of a text that lacks most keys would
    // not fit the screen: the first ones, and how many more.
    constexpr int kMaximoLinhas = 12;
    const QString quebra = QStringLiteral("\r\n");
    // With 15 repairs the box lists 12 and closes with text 9750 carrying 3; with 12 or fewer that
    // line is left out.
    QString texto = platform::LoadResString(9748) + quebra + quebra + reparos.mid(0, kMaximoLinhas).join(quebra);
    if (reparos.size() > kMaximoLinhas)
        texto += quebra + platform::LoadResString(9750).arg(reparos.size() - kMaximoLinhas);
    platform::MsgBox(texto, platform::vbExclamation, windowTitle());
}

// arquivo_escolhido tells a failed restore from a plain departure: with false nothing is said and
// arquivo is ignored. Tag is cleared in both cases, so an ERRO does not outlast this attempt.
void frm__22_configuracoes_registro_restaurar::sair(bool arquivo_escolhido, const QString& arquivo)
{
    if (arquivo_escolhido) {
        status_vermelho(platform::LoadResString(1263));
        QApplication::beep();
        platform::MsgBox(arquivo.toUpper() + platform::LoadResString(1264), platform::vbCritical, windowTitle());
    }
    Tag.clear();
    fechar();
}

// Extracts the entries listed in indices and returns 0 only if each one came out, stands under its
// upper-case name and one of the two known texts is then present. On success
// g_str_arquivo_registro names the file the caller must read.
uint8_t frm__22_configuracoes_registro_restaurar::fun_restaurar_copia(const QString& arquivo, const QList<int>& indices)
{
    const QString pasta = g_ini.str_path_banco_dados;
    mensagens_ = 0;
    apagar_textos_registro(pasta);
    platform::ZipExtractor zip;
    zip.ZIPFile = arquivo;
    zip.Destination = pasta;
    // Only the settings texts: no other entry of an archive is written into
    // the data folder, where the database lives.
    zip.limite_entrada = 4 * 1024 * 1024;
    // 64 << 20 is 67,108,864, sixteen times the limit of 4,194,304 set for a single entry.
    zip.limite_total = quint64(64) << 20;
    bool falhou = false;
    zip.on_message = [&](platform::ZipMessage& m) {
        if (responder_descompactador(m) == 1)
            Tag = QStringLiteral("ERRO");
        contar_mensagem(indices.size());
    };
    for (int i : indices) {
        zip.UnZIPIndex = i;
        if (!zip.extrair()) {
            // The remaining entries are still tried, but one failure is enough for the result 1.
            falhou = true;
            continue;
        }
        // The entry may bear the name in another letter case; the text is
        // read under the name the system gives it.
        const QString extraido = zip.extraido();
        const QString nome = QFileInfo(extraido).fileName().toUpper();
        // An entry extracted as abc.txt is renamed to ABC.TXT. QFile::rename does not overwrite,
        // so a file already standing under that name makes the restore fail.
        const QString canonico = QDir(pasta).filePath(nome);
        if (extraido != canonico && !QFile::rename(extraido, canonico))
            falhou = true;
    }
    // Tag is checked as well, because the message callback can report an error that extrair did
    // not return.
    if (falhou || Tag == QLatin1String("ERRO"))
        return 1;
    // kArquivoRegistroAntigo is looked for first, so it wins when an archive brings both texts.
    if (QFileInfo::exists(QDir(pasta).filePath(QLatin1String(kArquivoRegistroAntigo))))
        g_str_arquivo_registro = QString::fromLatin1(kArquivoRegistroAntigo);
    else if (QFileInfo::exists(QDir(pasta).filePath(QLatin1String(kArquivoRegistro))))
        g_str_arquivo_registro = QString::fromLatin1(kArquivoRegistro);
    else
        return 1;
    return 0;
}

void frm__22_configuracoes_registro_restaurar::tmr__status_Timer()
{
    const bool automatico = g_int_restauracao_automatica == -1;
    QString arquivo;
    try {
        tmr__status->stop();
        if (platform::MsgBox(platform::LoadResString(30523) +
                                 QStringLiteral("\r\n") + platform::LoadResString(30524),
                             platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                             windowTitle()) != platform::vbYes) {
            sair(false, arquivo);
            return;
        }
        const QString pasta = g_ini.str_path_banco_dados;
        arquivo = escolher_arquivo_copia(platform::LoadResString(30522), platform::LoadResString(8230), pasta,
                                         windowTitle());
        if (arquivo.isEmpty()) {
            sair(false, arquivo);
            return;
        }

        platform::ZipExtractor zip;
        zip.ZIPFile = arquivo;
        zip.on_message = [&](platform::ZipMessage& m) {
            if (responder_descompactador(m) == 1)
                Tag = QStringLiteral("ERRO");
        };
        if (!zip.contar()) {
            sair(true, arquivo);
            return;
        }
        // Positions, not names, are kept: fun_restaurar_copia feeds them to its own extractor as
        // UnZIPIndex. One entry whose details cannot be read ends the attempt, even if a settings
        // text was already found.
        QList<int> textos;
        QDateTime data;
        for (int i = 0; i < zip.ReturnCount; ++i) {
            platform::ZipEntryInfo info;
            zip.UnZIPIndex = i;
            if (!zip.informar(info)) {
                sair(true, arquivo);
                return;
            }
            data = info.data_hora;
            if (eh_texto_registro(info.zi_FileName))
                textos << i;
        }
        if (textos.isEmpty()) {
            platform::MsgBox(arquivo.toUpper() + platform::LoadResString(1266), platform::vbExclamation, windowTitle());
            for (QLabel* l : lbl__estado_valor)
                l->clear();
            sair(true, arquivo);
            return;
        }
        lbl__estado_valor[0]->setText(texto_data_copia(data));
        apagar_textos_registro(pasta);
        lbl__estado_valor[1]->setText(QStringLiteral("1"));
        fra__consultas->setEnabled(true);

        if (!confirma_restauracao(arquivo, automatico))
            return;
        if (fun_restaurar_copia(arquivo, textos) == 1) {
            sair(true, arquivo);
            return;
        }
        // Read whole into a copy first: a text that stops half-way changes nothing.
        typ__ini lido = g_ini;
        if (!sub__carregar_variaveis_registros(QDir(pasta).filePath(g_str_arquivo_registro), lido)) {
            sair(true, arquivo);
            return;
        }
        // A restored text is held to the rule the start-up holds the store
        // to, before anything of it is saved or used: otherwise the values
        // the next start would repair (a stimulus past its maximum, a rate of
        // 0) are what the panels show and the module receives until then.
        typ__ini aceito = lido;
        gsub__aplicar_regra_carga(aceito, g_ini_fabrica);
        const QStringList reparos = reparos_registro(lido, aceito);
        // gsub__Gravar_Registro_Dados takes no argument, so g_ini must hold the new settings
        // before the call. If saving fails, the previous ones return to memory and are saved
        // again, as the failed attempt may have stored part of the new.
        const typ__ini anterior = g_ini;
        g_ini = aceito;
        if (!gsub__Gravar_Registro_Dados()) {
            g_ini = anterior;
            gsub__Gravar_Registro_Dados();
            sair(true, arquivo);
            return;
        }
        lbl__status->setText(platform::LoadResString(1262));
        pgb__zip->setValue(pgb__zip->maximum());
        QApplication::beep();
        // The repairs are told after the save, so the list describes settings already in force.
        if (!reparos.isEmpty())
            mostrar_reparos(reparos);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("tmr__status_Timer"), kJanela, e);
        // The window stays open after an exception, so OK is shown to leave it.
        cmd__ok->setVisible(true);
    }
}

void mostrar_configuracoes_registro_restaurar(QWidget* parent)
{
    frm__22_configuracoes_registro_restaurar janela(parent);
    platform::ShowModal(&janela);
}

} // namespace maintenance
