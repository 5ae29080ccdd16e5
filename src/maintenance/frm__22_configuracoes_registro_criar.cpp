/*
 * Archives the program's settings in two steps. The constructor writes g_ini as a text into the
 * data folder and remembers whether that worked; the timer handler later asks for a destination
 * and packs the text with criar_copia_registro. A failure of either step ends in the same status
 * text, and an exception in an error box.
 */
#include "maintenance/frm__22_configuracoes_registro_criar.h"

#include "maintenance/copia_registro.h"
#include "maintenance/destino_copia.h"

#include "config/typ_ini.h"
#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/status_line.h"
#include "platform/string_table.h"
#include "platform/window_size.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace maintenance {

frm__22_configuracoes_registro_criar::frm__22_configuracoes_registro_criar(QWidget* parent)
    : janela_copia(1201, 8232, 1000, parent)
{
    setObjectName(QStringLiteral("frm__22_configuracoes_registro_criar"));
    platform::instala_dica(this, platform::LoadResString(1207));
    // Written at opening, so the archive holds the settings as they stood then, not as they are
    // when the destination is chosen.
    texto_gravado_ = sub__gera_arquivo_texto_registro(g_ini.str_path_banco_dados, g_ini);
    platform::fit_to_screen(this, QSize(428, 102));
}

void frm__22_configuracoes_registro_criar::tmr__status_Timer()
{
    try {
        mensagens_ = 0;
        long esperadas = 0;
        // Stopped first, since a repeating timer would fire again while the destination is being
        // asked for.
        tmr__status->stop();
        const QString pasta = g_ini.str_path_banco_dados;
        const auto destino = pedir_destino(8231, 8230, pasta, nome_padrao_copia_registro(QDate::currentDate()));
        if (!destino)
            return;
        arquivo_ = destino->caminho;
        g_str_arquivo_registro = QString::fromLatin1(kArquivoRegistro);
        esperadas = 1;
        // A settings text that could not be written is never archived in
        // place of the current one (an older file may stand there).
        bool falhou = !texto_gravado_;
        if (!falhou) {
            const ResultadoZip r = criar_copia_registro(pasta, destino->caminho, destino->multi_volume,
                                                        contador_mensagens(esperadas));
            // Reached only when the text was written. ERRO in Tag or the result's own flag counts
            // as failure.
            falhou = Tag == QLatin1String("ERRO") || r.falhou;
        }
        cmd__ok->setVisible(true);
        if (falhou) {
            lbl__status->setText(platform::LoadResString(1206));
        } else {
            // The bar is filled only on success; a failed run leaves it as it stands.
            pgb__zip->setValue(pgb__zip->maximum());
            lbl__status->setText(platform::LoadResString(1205));
        }
        QApplication::beep();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("tmr__status_Timer"),
                                    QStringLiteral("frm__22_configuracoes_registro_criar"), e);
        cmd__ok->setVisible(true);
    }
}

void mostrar_configuracoes_registro_criar(QWidget* parent)
{
    frm__22_configuracoes_registro_criar janela(parent);
    platform::ShowModal(&janela);
}

} // namespace maintenance
