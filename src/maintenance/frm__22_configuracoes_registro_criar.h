#pragma once
// The settings backup window: writes the settings text when it opens,
// then asks for the destination archive and stores the text in it.
#include "maintenance/janela_copia.h"

namespace maintenance {

class frm__22_configuracoes_registro_criar : public janela_copia {
    Q_OBJECT
public:
    explicit frm__22_configuracoes_registro_criar(QWidget* parent = nullptr);
    void tmr__status_Timer() override;
    QString arquivo() const { return arquivo_; }

private:
    bool texto_gravado_ = false;
    QString arquivo_;
};

void mostrar_configuracoes_registro_criar(QWidget* parent = nullptr);

} // namespace maintenance
