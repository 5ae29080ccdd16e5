// Support staff's road to the support report, as they take it: Ajuda ›
// Sobre on the main window, the keys that show "Inf. Suporte", then the
// button by the mouse and by the keyboard; each press writes Quorvel.log in
// the program folder (in the data folder when the program folder cannot be
// written, as on an installed copy), with the module's firmware read from
// the simulator, and hands it to the desktop to open.
#include "app_fixture.h"

#include "common/simulator_process.h"
#include "common/tempos_rapidos.h"
#include "platform/codec_1252.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/startup_globals.h"
#include "support/frm__22_sobre.h"

#include "config/config.h"
#include "database/database.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace platform;

namespace {

class SupportReportRoad : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        definir_gancho_shell([this](const PedidoShell& p) {
            abertos_.push_back(p);
            return true;
        });
    }
    void TearDown() override
    {
        definir_gancho_shell({});
        FrameFixture::TearDown();
    }
    QString relatorio() const { return programa() + QStringLiteral("/Quorvel.log"); }

    std::vector<PedidoShell> abertos_;
};

// The modal window `d` when it is "Sobre", shown and active; nullptr when
// it is another window or never became active.
frm__22_sobre* sobre_ativa(QDialog* d)
{
    auto* w = qobject_cast<frm__22_sobre*>(d);
    if (!w)
        return nullptr;
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
}

// A key pressed where the focus is, which must be the report button.
void tecla_no_foco(frm__22_sobre& w, Qt::Key tecla)
{
    QWidget* foco = QApplication::focusWidget();
    EXPECT_EQ(foco, w.cmd__gera_info) << (foco ? foco->objectName().toStdString() : "no focus");
    if (foco)
        QTest::keyClick(foco, tecla);
}

TEST_F(SupportReportRoad, TheKeysInSobreShowTheButtonThatWritesTheReportByMouseAndByKeyboard)
{
    PromptScript script;
    testsupport::SimulatorProcess simulador({"--firmware=7.31"});
    ASSERT_TRUE(simulador.running());
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente([&] { liga_ao_simulador(simulador.path()); }));
    testsupport::tempos_rapidos();
    // The report needs the device data file beside the program.
    testsupport::write_file(programa() + QStringLiteral("/Quorvel.dat"), "dados do dispositivo");
    script.clear();

    struct Visto {
        bool escondido_ao_abrir = false, alt_s_sem_botao_pressionou = true;
        bool mostrado = false, com_foco = false;
        QString nome_acessivel;
    } visto;
    // The three presses support staff may use, each replacing the report.
    const struct { const char* como; std::function<void(frm__22_sobre&)> aperta; } modos[] = {
        {"a click", [](frm__22_sobre& w) { QTest::mouseClick(w.cmd__gera_info, Qt::LeftButton); }},
        {"Alt+S", [](frm__22_sobre& w) { QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier); }},
        // Where the focus is after the earlier reports: still on the button.
        {"the space bar", [](frm__22_sobre& w) { tecla_no_foco(w, Qt::Key_Space); }},
        {"Enter", [](frm__22_sobre& w) { tecla_no_foco(w, Qt::Key_Return); }},
    };
    std::vector<QStringList> relatorios;
    script.on_modal([&](QDialog* d) {
        auto* w = sobre_ativa(d);
        if (!w)
            return int(QDialog::Rejected);
        visto.escondido_ao_abrir = w->cmd__gera_info->isHidden();
        // Before the road the button's access key does nothing: the button
        // is not even pressed.
        QSignalSpy pressionado(w->cmd__gera_info, &QAbstractButton::pressed);
        QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
        visto.alt_s_sem_botao_pressionou = pressionado.count() > 0 || w->cmd__gera_info->isDown();

        QTest::keySequence(w, TECLAS_SUPORTE);
        visto.mostrado = w->cmd__gera_info->isVisible();
        visto.com_foco = w->cmd__gera_info->hasFocus();
        if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w->cmd__gera_info))
            visto.nome_acessivel = i->text(QAccessible::Name);
        for (const auto& m : modos) {
            QFile::remove(relatorio());
            const size_t antes = abertos_.size();
            m.aperta(*w);
            // An access key clicks the button once its press has been shown:
            // the report is done when it is handed to the desktop.
            QTest::qWaitFor([&] { return abertos_.size() > antes; });
            relatorios.push_back(QFile::exists(relatorio())
                                     ? from_cp1252(testsupport::read_file(relatorio())).split(QStringLiteral("\r\n"))
                                     : QStringList());
        }
        return int(QDialog::Accepted);
    });
    frame_->mnu(QStringLiteral("mnu__ajuda__sobre"))->trigger();

    EXPECT_TRUE(visto.escondido_ao_abrir);
    EXPECT_FALSE(visto.alt_s_sem_botao_pressionou);
    EXPECT_TRUE(visto.mostrado);
    EXPECT_TRUE(visto.com_foco);
    EXPECT_EQ(visto.nome_acessivel, QStringLiteral("Inf. Suporte"));
    ASSERT_EQ(relatorios.size(), std::size(modos));
    for (size_t i = 0; i < relatorios.size(); ++i) {
        SCOPED_TRACE(modos[i].como);
        const QStringList& l = relatorios[i];
        ASSERT_GT(l.size(), 48);
        EXPECT_EQ(l[0], QStringLiteral("Software de Audiometria de Tronco Cerebral"));
        EXPECT_TRUE(l[1].startsWith(QStringLiteral("Data e hora: "))) << l[1].toStdString();
        EXPECT_EQ(l[3], QString(20, QLatin1Char(' ')) + QStringLiteral("RELATÓRIO DO SISTEMA"));
        EXPECT_EQ(l[8], QString(15, QLatin1Char(' ')) + QStringLiteral("Versão do banco de dados: 2.1.1"));
        // The module's answer to "V" cut where the report cuts it: the sound
        // generator's firmware version and date, then the module's.
        EXPECT_EQ(l[13], QString(20, QLatin1Char(' ')) +
                             QStringLiteral("Versões de Firmware: DADOVO: v1.20 - 14/03/11  KELTO:  v7.31 - 27/03/12"));
        EXPECT_TRUE(l.contains(QStringLiteral("[Configuracao do Exame - BERA - Canal Esquerdo]")));
        EXPECT_EQ(l.last(), QString());
    }
    // Each report is handed to the desktop's editor, and nothing was asked.
    ASSERT_EQ(abertos_.size(), std::size(modos));
    for (const PedidoShell& p : abertos_)
        EXPECT_EQ(p.url, QUrl::fromLocalFile(relatorio()));
    EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
    // The road stays with that opening: the next "Sobre" hides the button again.
    bool escondido_de_novo = false;
    script.on_modal([&](QDialog* d) {
        if (auto* w = qobject_cast<frm__22_sobre*>(d)) {
            w->show();
            escondido_de_novo = w->cmd__gera_info->isHidden();
        }
        return int(QDialog::Accepted);
    });
    frame_->mnu(QStringLiteral("mnu__ajuda__sobre"))->trigger();
    EXPECT_TRUE(escondido_de_novo);
}

// The superuser writes through a folder's mode bits: while this lives, the
// calling thread (the one that runs the windows) is held to them as any
// user is; the capabilities come back when it ends. For a user it changes
// nothing.
class ComoUsuarioComum {
public:
    ComoUsuarioComum()
    {
        if (::syscall(SYS_capget, &cabecalho_, antes_) != 0)
            return;
        __user_cap_data_struct novo[2];
        std::copy(std::begin(antes_), std::end(antes_), std::begin(novo));
        novo[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        mudou_ = ::syscall(SYS_capset, &cabecalho_, novo) == 0;
    }
    ~ComoUsuarioComum()
    {
        if (mudou_)
            ::syscall(SYS_capset, &cabecalho_, antes_);
    }
    ComoUsuarioComum(const ComoUsuarioComum&) = delete;
    ComoUsuarioComum& operator=(const ComoUsuarioComum&) = delete;

private:
    __user_cap_header_struct cabecalho_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct antes_[2]{};
    bool mudou_ = false;
};

// An installed copy: the program folder (with its device data file) is not
// the user's to write. The report goes to the data folder, and the desktop
// is handed that file; when no program of the desktop opens it, the box
// says where it is. Nothing is written beside the program.
TEST_F(SupportReportRoad, FromAProgramFolderThatCannotBeWrittenTheReportGoesToTheDataFolder)
{
    const QString dados = tmp(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().mkpath(dados));
    ASSERT_TRUE(database::create_installed_database(database::database_file(dados)));
    grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, dados);
    PromptScript script;
    testsupport::SimulatorProcess simulador({"--firmware=7.31"});
    ASSERT_TRUE(simulador.running());
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente([&] { liga_ao_simulador(simulador.path()); }));
    ASSERT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados));
    testsupport::tempos_rapidos();
    ASSERT_TRUE(testsupport::write_file(programa() + QStringLiteral("/Quorvel.dat"), "dados do dispositivo"));
    script.clear();

    ASSERT_EQ(::chmod(QFile::encodeName(programa()).constData(), 0555), 0);
    struct Devolve {
        QString pasta;
        ~Devolve() { ::chmod(QFile::encodeName(pasta).constData(), 0755); }
    } devolve{programa()};
    ComoUsuarioComum como_usuario;
    ASSERT_FALSE(gfun__pasta_gravavel(programa())) << "the program folder can still be written";

    const QString no_programa = programa() + QStringLiteral("/Quorvel.log");
    const QString nos_dados = dados + QStringLiteral("/Quorvel.log");
    QStringList linhas;
    QStringList mensagens_sem_editor;
    script.on_modal([&](QDialog* d) {
        auto* w = sobre_ativa(d);
        if (!w)
            return int(QDialog::Rejected);
        QTest::keySequence(w, TECLAS_SUPORTE);
        QTest::mouseClick(w->cmd__gera_info, Qt::LeftButton);
        QTest::qWaitFor([&] { return !abertos_.empty(); });
        if (QFile::exists(nos_dados))
            linhas = from_cp1252(testsupport::read_file(nos_dados)).split(QStringLiteral("\r\n"));
        // A desktop that has no program for the file.
        definir_gancho_shell([this](const PedidoShell& p) {
            abertos_.push_back(p);
            return false;
        });
        const qsizetype antes = script.message_texts().size();
        QTest::mouseClick(w->cmd__gera_info, Qt::LeftButton);
        QTest::qWaitFor([&] { return abertos_.size() > 1; });
        mensagens_sem_editor = script.message_texts().mid(antes);
        return int(QDialog::Accepted);
    });
    frame_->mnu(QStringLiteral("mnu__ajuda__sobre"))->trigger();

    // No "Erro:75 (Permissão negada)": the first report was only handed to the desktop.
    ASSERT_EQ(abertos_.size(), 2u) << script.message_texts().join('\n').toStdString();
    EXPECT_EQ(abertos_[0].url, QUrl::fromLocalFile(nos_dados));
    EXPECT_EQ(abertos_[1].url, QUrl::fromLocalFile(nos_dados));
    EXPECT_EQ(mensagens_sem_editor,
              QStringList{QStringLiteral("Nenhum programa para abrir este arquivo foi encontrado: ") + nos_dados});
    EXPECT_EQ(script.message_texts(), mensagens_sem_editor);
    ASSERT_GT(linhas.size(), 48);
    EXPECT_EQ(linhas[0], QStringLiteral("Software de Audiometria de Tronco Cerebral"));
    EXPECT_EQ(linhas[13], QString(20, QLatin1Char(' ')) +
                              QStringLiteral("Versões de Firmware: DADOVO: v1.20 - 14/03/11  KELTO:  v7.31 - 27/03/12"));
    EXPECT_FALSE(QFileInfo::exists(no_programa));
}

} // namespace
