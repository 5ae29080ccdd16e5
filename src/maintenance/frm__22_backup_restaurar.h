#pragma once
// The database restore window: asks, takes a backup archive, checks its
// database in a staging folder (version, patients, consultations), asks
// again and only then puts it in place of the current database, which
// stays untouched whenever the restore does not complete.
#include "maintenance/copia_banco.h"
#include "maintenance/janela_copia.h"

#include <QTime>
#include <array>

class QGroupBox;

namespace maintenance {

class frm__22_backup_restaurar : public janela_restauracao {
    Q_OBJECT
public:
    explicit frm__22_backup_restaurar(QWidget* parent = nullptr);
    void tmr__status_Timer() override;

    QGroupBox* fra__consultas = nullptr;
    std::array<QLabel*, 3> lbl__estado{};        // captions: 0 patients, 1 consultations, 2 date
    std::array<QLabel*, 3> lbl__estado_valor{};  // values: 0 date, 1 patients, 2 consultations
    QString str_diretorio_temporario;            // "TEMP_" + hhmmss of the opening

private:
    void fim_com_falha(const QString& arquivo, const QString& motivo = QString());
    QTime hora_carga_;
};

void mostrar_backup_restaurar(QWidget* parent = nullptr);

} // namespace maintenance
