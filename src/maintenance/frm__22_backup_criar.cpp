/*
 * Runs the database backup from a small modal window. The constructor sets up name, hint and size;
 * the work happens in the timer handler, which asks for a destination, passes the data folder to
 * criar_copia_banco and shows the outcome as a status text. An exception ends in an error box
 * instead.
 */
#include "maintenance/frm__22_backup_criar.h"

#include "maintenance/copia_banco.h"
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

frm__22_backup_criar::frm__22_backup_criar(QWidget* parent) : janela_copia(1201, 1202, 1000, parent)
{
    setObjectName(QStringLiteral("frm__22_backup_criar"));
    platform::instala_dica(this, platform::LoadResString(1207));
    platform::fit_to_screen(this, QSize(428, 102));
}

void frm__22_backup_criar::tmr__status_Timer()
{
    try {
        mensagens_ = 0;
        long esperadas = 0;
        // Stopped before the destination is asked for: a repeating timer would fire again inside
        // the dialog's event loop and start a second backup.
        tmr__status->stop();
        const QString pasta = g_ini.str_path_banco_dados;
        const auto destino = pedir_destino(1203, 1204, pasta, nome_padrao_copia_banco(QDate::currentDate()));
        if (!destino)
            return;
        arquivo_ = destino->caminho;
        esperadas = 1;
        const ResultadoZip r = criar_copia_banco(pasta, destino->caminho, destino->multi_volume,
                                                 contador_mensagens(esperadas),
                                                 [](double) { manter_responsiva(); });
        // Either signal means failure: ERRO left in Tag, or the flag in the returned result. Text
        // 1206 is then shown, otherwise 1205.
        const bool falhou = Tag == QLatin1String("ERRO") || r.falhou;
        cmd__ok->setVisible(true);
        lbl__status->setText(platform::LoadResString(falhou ? 1206 : 1205));
        QApplication::beep();
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("tmr__status_Timer"), QStringLiteral("frm__22_backup_criar"), e);
        // The window has no close box: OK lets the operator leave it.
        cmd__ok->setVisible(true);
    }
}

void mostrar_backup_criar(QWidget* parent)
{
    frm__22_backup_criar janela(parent);
    platform::ShowModal(&janela);
}

} // namespace maintenance
