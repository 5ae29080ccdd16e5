#pragma once
// The database backup window: one second after it opens it asks for the
// destination archive and writes the database file and the page logo of
// the data folder into it.
#include "maintenance/janela_copia.h"

namespace maintenance {

class frm__22_backup_criar : public janela_copia {
    Q_OBJECT
public:
    explicit frm__22_backup_criar(QWidget* parent = nullptr);
    void tmr__status_Timer() override;
    // The archive written (or tried) by the last job.
    QString arquivo() const { return arquivo_; }

private:
    QString arquivo_;
};

// Shows the window modally (the main window's menu command).
void mostrar_backup_criar(QWidget* parent = nullptr);

} // namespace maintenance
