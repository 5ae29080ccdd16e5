#pragma once
// The settings restore window: takes a settings archive, shows the date
// of its settings text, asks, extracts the text into the data folder and
// reads it into the settings, holds them to the start-up's load rule and
// says what that repaired, then saves them. A text that cannot be read
// whole changes nothing.
#include "maintenance/janela_copia.h"

#include <array>

class QGroupBox;

namespace maintenance {

class frm__22_configuracoes_registro_restaurar : public janela_restauracao {
    Q_OBJECT
public:
    explicit frm__22_configuracoes_registro_restaurar(QWidget* parent = nullptr);
    void tmr__status_Timer() override;

    QGroupBox* fra__consultas = nullptr;
    std::array<QLabel*, 2> lbl__estado{};        // 0 date, 1 number of records
    std::array<QLabel*, 2> lbl__estado_valor{};

private:
    // Says what the load rule changed in the restored settings.
    void mostrar_reparos(const QStringList& reparos);
    void sair(bool arquivo_escolhido, const QString& arquivo);
    // Extracts the archive's settings texts into the data folder; 0 done, 1 failed.
    uint8_t fun_restaurar_copia(const QString& arquivo, const QList<int>& indices);
};

void mostrar_configuracoes_registro_restaurar(QWidget* parent = nullptr);

} // namespace maintenance
