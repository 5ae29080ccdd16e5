/*
 * Restores the database from a backup archive in guarded stages. The timer handler refuses a
 * shared data folder, asks, picks the archive, has analisar_copia_banco examine it, shows what was
 * found and asks again before concluir_restauracao exchanges the files. The result travels in one
 * AnaliseCopia, filled by the analysis and then either used for the exchange or handed to
 * descartar_preparo. Many early exits go through fim_com_falha, which closes the window.
 */
#include "maintenance/frm__22_backup_restaurar.h"

#include "maintenance/destino_copia.h"

#include "config/settings_store.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/startup_globals.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "platform/window_size.h"

#include <QApplication>
#include <QDir>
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
const QString kJanela = QStringLiteral("frm__22_backup_restaurar");

// The data-folder files the restore replaces, with their leading separator.
QStringList arquivos_dados()
{
    // A name set in g_arquivos_copia_seguranca wins; an empty one falls back to the fixed name,
    // the database for index 0 and the logo for index 1. The separator is part of the fallback
    // because the result is appended straight to the folder path.
    QStringList nomes;
    for (int i = 0; i < 2; ++i) {
        QString n = g_arquivos_copia_seguranca[size_t(i)];
        if (n.isEmpty())
            n = QLatin1Char('/') + QLatin1String(i == 0 ? database::kArquivoBanco : kArquivoLogo);
        nomes << n;
    }
    return nomes;
}
} // namespace

frm__22_backup_restaurar::frm__22_backup_restaurar(QWidget* parent) : janela_restauracao(1251, 1253, 100, parent)
{
    setObjectName(kJanela);
    // Read once and kept: the temporary folder's name and the later analysis both work from this
    // same time.
    hora_carga_ = QTime::currentTime();
    str_diretorio_temporario = QLatin1Char('/') + nome_pasta_temporaria(hora_carga_);

    fra__consultas = new QGroupBox(platform::LoadResString(1102), this);
    QFont negrito(QStringLiteral("DejaVu Sans"));
    negrito.setPointSizeF(8.25);
    negrito.setBold(true);
    fra__consultas->setFont(negrito);
    auto* grade = new QGridLayout(fra__consultas);
    const int legendas[3] = {1104, 1105, 1252};
    const int linha_legenda[3] = {1, 2, 0};  // the date is the first row
    const int dicas[4] = {1254, 1255, 1256, 1257};
    // All captions exist before any value is named, because value and caption indexes differ:
    // value 0 sits on row 0, which belongs to caption 2, so it needs a label from the end of the
    // array. Values 1 and 2 pair with captions 0 and 1.
    for (int i = 0; i < 3; ++i)
        lbl__estado[size_t(i)] = new QLabel(platform::LoadResString(legendas[i]), fra__consultas);
    for (int i = 0; i < 3; ++i) {
        lbl__estado_valor[size_t(i)] = new QLabel(fra__consultas);
        QFont fonte(QStringLiteral("DejaVu Sans"));
        fonte.setPointSizeF(8.25);
        lbl__estado[size_t(i)]->setFont(fonte);
        grade->addWidget(lbl__estado[size_t(i)], linha_legenda[i], 0);
        grade->addWidget(lbl__estado_valor[size_t(i)], i, 1);
        // Labelled by the caption of its row (screen readers would name it by the frame).
        for (int j = 0; j < 3; ++j)
            if (linha_legenda[j] == i)
                platform::nomear_valor(lbl__estado_valor[size_t(i)], lbl__estado[size_t(j)]);
        // The hint goes by the control's index, not by its row.
        platform::instala_dica(lbl__estado[size_t(i)], platform::LoadResString(dicas[i + 1]));
        platform::instala_dica(lbl__estado_valor[size_t(i)], platform::LoadResString(dicas[i + 1]));
    }
    layout_->insertWidget(0, fra__consultas);
    platform::instala_dica(this, platform::LoadResString(dicas[0]));
    platform::fit_to_screen(this, QSize(372, 194));
}

// An empty arquivo means leaving quietly, after the operator declined or was already told the
// reason. With a file name the failure status is set, and a beep and a box report the archive with
// the optional motivo. Both ways clear Tag and close the window, so callers return at once.
void frm__22_backup_restaurar::fim_com_falha(const QString& arquivo, const QString& motivo)
{
    if (!arquivo.isEmpty()) {
        status_vermelho(platform::LoadResString(1263));
        QApplication::beep();
        platform::MsgBox(texto_copia_defeituosa(arquivo, motivo), platform::vbCritical, windowTitle());
    }
    Tag.clear();
    fechar();
}

void frm__22_backup_restaurar::tmr__status_Timer()
{
    // Used only for the final confirmation; the first question below is asked in either mode.
    const bool automatico = g_int_restauracao_automatica == -1;
    const QString pasta = g_ini.str_path_banco_dados;
    // Declared outside the try so that the catch block can still discard what was staged.
    AnaliseCopia analise;
    try {
        tmr__status->stop();
        // A restore would replace the database under another copy of the
        // program working on the folder: refused before anything is asked
        // or staged (and again when the files are exchanged).
        if (const database::PastaSoDestaCopia sozinha(pasta); !sozinha.sozinha()) {
            platform::MsgBox(sozinha.recusa(), platform::vbExclamation, windowTitle());
            fim_com_falha(QString());
            return;
        }
        // The default button is the second, No, and an answer other than Yes leaves without
        // touching anything.
        if (platform::MsgBox(platform::LoadResString(1269) + QLatin1Char('\n') + platform::LoadResString(1270),
                             platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                             windowTitle()) != platform::vbYes) {
            fim_com_falha(QString());
            return;
        }
        const QString arquivo =
            escolher_arquivo_copia(platform::LoadResString(30522), platform::LoadResString(1204), pasta, windowTitle());
        if (arquivo.isEmpty()) {
            fim_com_falha(QString());
            return;
        }
        // Both current files must already exist, or the restore stops before the archive is
        // analysed. cleanPath folds the doubled separator that a folder ending in one would give:
        // /dados/ plus /x becomes /dados/x.
        for (const QString& nome : arquivos_dados()) {
            const QString caminho = QDir::cleanPath(pasta + nome);
            if (!QFileInfo::exists(caminho)) {
                platform::MsgBox(caminho.toUpper() + platform::LoadResString(1260) + QLatin1Char('\n') +
                                     platform::LoadResString(1261),
                                 platform::vbExclamation, windowTitle());
                Tag.clear();
                fechar();
                return;
            }
        }

        // Counted in a block of its own, so the extractor is gone before the analysis works on the
        // same file. A failed count leaves 0 and is no refusal: the analysis judges the archive.
        long entradas = 0;
        {
            platform::ZipExtractor contagem;
            contagem.ZIPFile = arquivo;
            if (contagem.contar())
                entradas = contagem.ReturnCount;
        }
        mensagens_ = 0;
        analise = analisar_copia_banco(arquivo, pasta, hora_carga_, [&](const platform::ZipMessage&, uint8_t falha) {
            if (falha == 1)
                Tag = QStringLiteral("ERRO");
            contar_mensagem(entradas);
        });
        switch (analise.situacao) {
        case AnaliseCopia::Valida:
            break;
        case AnaliseCopia::NaoReconhecida:
            platform::MsgBox(arquivo.toUpper() + platform::LoadResString(1266), platform::vbExclamation, windowTitle());
            for (QLabel* l : lbl__estado_valor)
                l->clear();
            fim_com_falha(arquivo);
            return;
        case AnaliseCopia::Incompativel:
            platform::MsgBox(texto_copia_incompativel(analise.versao_mdb), platform::vbCritical);
            fim_com_falha(arquivo);
            return;
        case AnaliseCopia::Defeituosa:
            fim_com_falha(arquivo, analise.motivo);
            return;
        case AnaliseCopia::SemEspaco:
            // The backup may be sound: only the want of room is said.
            status_vermelho(platform::LoadResString(1263));
            platform::MsgBox(analise.motivo, platform::vbExclamation, windowTitle());
            fim_com_falha(QString());
            return;
        }
        lbl__estado_valor[0]->setText(analise.data_copia);
        lbl__estado_valor[1]->setText(QString::number(analise.pacientes));
        lbl__estado_valor[2]->setText(QString::number(analise.consultas));
        fra__consultas->setEnabled(true);

        // Last point where the operator can back out: the files are exchanged only after this, and
        // declining discards the staged copy.
        if (!confirma_restauracao(arquivo, automatico)) {
            descartar_preparo(analise);
            return;
        }
        QString erro;
        // On failure the flags choose the message: outra_copia shows only erro and leaves quietly,
        // while anterior turned false adds box 1265 before the usual failure report.
        bool anterior = true;
        bool outra_copia = false;
        if (!concluir_restauracao(analise, pasta, &erro, &anterior, &outra_copia)) {
            if (outra_copia) {
                platform::MsgBox(erro, platform::vbExclamation, windowTitle());
                fim_com_falha(QString());
                return;
            }
            if (!anterior)
                platform::MsgBox(platform::LoadResString(1265) + QLatin1Char('\n') + erro, platform::vbCritical,
                                 windowTitle());
            fim_com_falha(arquivo);
            return;
        }
        // Restored, but some report copy could not be put in place: said, not hidden.
        if (!erro.isEmpty())
            platform::MsgBox(erro, platform::vbExclamation, windowTitle());
        if (!analise.laudos_recusados.isEmpty())
            platform::MsgBox(platform::LoadResString(9566) + analise.laudos_recusados.join(QStringLiteral(", ")),
                             platform::vbExclamation, windowTitle());
        pgb__zip->setValue(pgb__zip->maximum());
        lbl__status->setText(platform::LoadResString(1262));
        // The remembered patient and consultation belong to the replaced database, so both are
        // reset and saved straight after the exchange.
        g_ini.str_estado_ultimo_paciente_selecionado = QStringLiteral("-1");
        g_ini.str_estado_ultima_consulta_selecionada = QStringLiteral("-1");
        gsub__Gravar_Registro_Dados();
        QApplication::beep();
    } catch (const std::exception& e) {
        // The staged files are dropped first, then the error is shown. If the exception left the
        // main connection closed, it is opened again, and the tables are checked only when that
        // succeeds.
        descartar_preparo(analise);
        platform::gsub__erro_padrao(QStringLiteral("tmr__status_Timer"), kJanela, e);
        if (!database::main_connection_open() &&
            gsub__conecta_bd(g_ini.str_path_banco_dados).ok())
            gsub__verifica_tabelas_se_necessitam_alteracao();
        cmd__ok->setVisible(true);
    }
}

void mostrar_backup_restaurar(QWidget* parent)
{
    frm__22_backup_restaurar janela(parent);
    platform::ShowModal(&janela);
}

} // namespace maintenance
