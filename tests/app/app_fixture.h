#pragma once
// A program folder, a settings file and a lock file in a temporary folder,
// so that each test starts the main window as on its own machine.
#include "app/mdi__22_potencial.h"
#include "acquisition_window/frm__22_aquisicao.h"
#include "app/opcoes_inicio.h"
#include "common/simulator_process.h"
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "device/device_data.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace platform {
class PromptScript;
}
class QPoint;
class QTabWidget;
class frm__22_cadastro;
class frm__22_imprimir;
class frm__22_roteiros_importar;

// The database's SHA-256 before and after the click on "Importar".
struct somas_importacao {
    QString antes, depois;
};
// The operator opens `zip` in the main menu's import window of `frame`,
// ticks the patient `nome` (every patient when it is empty) and imports;
// `script` answers the file dialog and records the messages. The sums are
// printed with `etiqueta`.
somas_importacao importa_pelo_menu(mdi__22_potencial& frame, platform::PromptScript& script, const QString& zip,
                                   const QString& nome, const std::string& etiqueta);
// The properties box the operator gets by resting the pointer on the curve
// labels of the acquisition window's picture: the pointer walks down the
// labels' margin until the box names trace `tracado` (a text saying so when
// none does). `onde`, when given, takes the point of the picture where the
// pointer rests on that label.
QString propriedades_na_tela(frm__22_aquisicao& janela, int tracado, QPoint* onde = nullptr);
// The operator clicks "Incluir Roteiro" on the acquisition window's toolbar,
// near the key's left edge (its right-hand part opens its menu); the key must
// be shown and enabled.
void clica_incluir_roteiro(frm__22_aquisicao& janela);
// In the protocol import window `w`, the operator opens the archive the file
// dialog gives, ticks every protocol it lists (one is expected) and imports;
// `script` then holds only what the import said. The sums are printed with
// `etiqueta`.
somas_importacao importa_roteiros_na_janela(frm__22_roteiros_importar& w, platform::PromptScript& script,
                                            const std::string& etiqueta);
// The ear stored in the configuration row of each exam of the installed
// protocol `nome`, in exam order, each quoted ("(null)" for a row without
// one): what every later reader of the rows finds, whatever the windows show.
QString ouvidos_gravados_do_roteiro(const QString& nome);

class StartFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString programa() const { return dir_.file(QStringLiteral("programa")); }
    QString registro() const { return dir_.file(QStringLiteral("config/Quorvel 2.2.ini")); }
    QString lock() const { return dir_.file(QStringLiteral("run/quorvel.lock")); }
    QString tmp(const QString& name) const { return dir_.file(name); }
    opcoes_inicio opcoes(const QString& linha = QString());

    // A value of the settings file ("" when missing).
    QString ini(const QString& secao, const QString& chave) const;
    void grava_ini(const QString& secao, const QString& chave, const QString& valor) const;
    // One value of a query on a database file (reads through its own connection).
    QVariant consulta(const QString& banco, const QString& sql, const QVariantList& valores = {}) const;
    void executa(const QString& banco, const QString& sql, const QVariantList& valores = {}) const;

    std::vector<int> encerrados_;
    testsupport::TempDir dir_;

private:
    // What the frame's start writes for the whole process (device data, the
    // factory transducer and folder it derives the factory settings from,
    // the settings themselves), as the test found it: put back when the
    // test ends, so that the next test of the same process starts as on a
    // fresh one.
    struct EstadoDoProcesso {
        DadosDispositivo dados;
        QString fone_padrao_fabrica;
        QString pasta_programa_fabrica;
        typ__ini ini;
        typ__ini ini_fabrica;
    };
    EstadoDoProcesso estado_;
};

// Three BERA traces of 20, 40 and 60 dB on the right ear of consultation 1
// (code 1 to 3), each with a signal of two samples (id 100 + code) and the
// result of wave V (latency 5 + code ms, valley 6 + code ms): a consultation
// every trace of which opens, for a test to damage one row of.
void grava_tres_tracados_bera();

// What `programa` printed on its standard output ("" when it did not end
// within 30 s, and then it is ended).
QString roda(const QString& programa, const QStringList& argumentos);

// The operator clicks the tab of page `pagina` of `abas`, which shows it.
void mostra_pagina(QTabWidget* abas, int pagina);

// The operator replaces the clinical history on display in the records
// window `janela` with `texto`, at the keyboard.
void digita_historia(frm__22_cadastro& janela, const QString& texto);
// The operator clicks the key `nome` of the records window's toolbar, which
// must be enabled.
void clica_tecla_cadastro(frm__22_cadastro& janela, const char* nome);
// The operator answers the data-folder window `d` (which it must be) with
// Cancelar: its result, for a prompt script's modal answer.
int cancela_janela_pasta_dados(QDialog* d);

// The main window as the program builds it, with Ana Souza and her
// consultation of 2024-03-01 in the database.
class FrameFixture : public StartFixture {
protected:
    void TearDown() override;

    // A statement on the program's open database.
    void sql(const QString& texto, const QVariantList& valores = {});
    // The frame started, shown and Ana Souza chosen on the records window.
    // `antes_de_mostrar` runs once the database holds her, before the frame
    // shows (more rows, the module's port); `ao_mostrar` right after it shows.
    void abre_com_paciente(const std::function<void()>& antes_de_mostrar = {},
                           const std::function<void()>& ao_mostrar = {});
    // COM1, the only port the settings name, answered by the simulator on
    // `pty`, and the program's serial port set to it.
    void liga_ao_simulador(const QString& pty);
    // The module simulator started with its journal at `diario` (a little
    // noise, 20 stimuli an epoch, seed `semente`) and COM1 set to it.
    void liga_ao_simulador_com_diario(std::unique_ptr<testsupport::SimulatorProcess>& simulador,
                                      const QString& diario, int semente);
    // The same, then the acquisition window opened by the records window's key.
    void abre_aquisicao(const std::function<void()>& antes_de_mostrar = {},
                        const std::function<void()>& ao_mostrar = {});
    // An item of the frame's menu bar, enabled, chosen.
    void menu(const char* nome);
    // The database restore window from the menu, answered Yes, the archive
    // `zip`, Yes: what it said.
    QStringList restaura_pelo_menu(const QString& zip);

    std::unique_ptr<mdi__22_potencial> frame_;
    // The program's command line ("/ajustar"...), read by the frame as it starts.
    QString linha_comando_;
};

// The frame with its acquisition window, on fast timers, the module behind
// COM1 the simulator in `simulador_`, driven as the operator drives it.
class AcquisitionFixture : public FrameFixture {
protected:
    void SetUp() override;
    // The frame lets go of the port before the simulator behind it ends.
    void TearDown() override;
    // FrameFixture::abre_aquisicao, then `janela_` the window it opened.
    void abre_janela(const std::function<void()>& antes_de_mostrar);
    // Where a simulator started with a journal writes what it heard.
    QString diario() const { return tmp(QStringLiteral("diario.txt")); }
    template <class W>
    W* controle(const char* nome) const
    {
        return janela_->findChild<W*>(QString::fromLatin1(nome));
    }
    // The text of one of the window's labels ("(none)" when there is none).
    QString rotulo(const char* nome) const;
    // The page of the stimulus-type tabs clicked.
    void mostra_pagina(int pagina);
    // A trace chosen in the trace list as the operator does.
    void escolhe_tracado(const QString& codigo);
    void escolhe_tracado(int codigo) { escolhe_tracado(QString::number(codigo)); }
    // Start clicked on the toolbar; back when the run ended.
    void clica_iniciar();
    // The print key clicked: `no_dialogo` fills the print dialog and clicks
    // its OK, the viewer of the copy is accepted, every answer used.
    void imprime_pela_tecla(platform::PromptScript& script, const std::function<void(frm__22_imprimir&)>& no_dialogo);

    std::unique_ptr<testsupport::SimulatorProcess> simulador_;
    frm__22_aquisicao* janela_ = nullptr;
};
