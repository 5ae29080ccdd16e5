#pragma once
// The loading notice frm__22_aviso_carga: a modeless waiting window with a
// message and a progress bar that its callers show, drive and close.
//
// Loading a consultation's traces with the notice (the records window's
// opening of the acquisition window):
//   frm__22_aviso_carga aviso;
//   aviso.mostra(0, gfun__numero_exames_consulta(consulta));
//   gfun__carrega_exames(..., aviso.progresso());
//   aviso.fecha();
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

namespace dialogos {

class frm__22_aviso_carga : public QDialog {
    Q_OBJECT
public:
    explicit frm__22_aviso_carga(QWidget* parent = nullptr);
    ~frm__22_aviso_carga() override;

    // Shows the notice modeless with the bar at Min = Value = `minimo`.
    // The bar needs Max above Min: a maximum at or below the minimum
    // (nothing to do) is raised to minimum + 1.
    void mostra(int minimo, int maximo);
    void define_maximo(int maximo);
    void define_valor(int valor);
    void define_mensagem(const QString& texto);
    // Value + 1 (never past Max), then pending window events: what
    // gfun__carrega_exames runs once per exam row read.
    void avanca();
    std::function<void()> progresso();
    // Unloads the notice (the mouse pointer back to normal).
    void fecha();

    int minimo() const;
    int maximo() const;
    int valor() const;
    QString mensagem() const;

    QLabel* lbl__mensagem = nullptr;
    QProgressBar* prg__carrega_aquisicao = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;  // the operator cannot close it
    void reject() override;                    // nor with Esc

private:
    bool fechando_ = false;
};

} // namespace dialogos
