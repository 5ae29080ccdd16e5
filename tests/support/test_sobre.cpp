#include "support/frm__22_sobre.h"

#include "common/barramento_acessivel.h"
#include "common/limite_tamanho.h"
#include "common/test_database.h"
#include "common/test_support.h"
#include "config/settings_store.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "device/device_data.h"
#include "platform/codec_1252.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/startup_globals.h"
#include "platform/status_line.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QMouseEvent>
#include <QSet>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include "impressao_qt.h"

using testsupport::TempDir;

namespace {
struct Seriais {
    const char *tdh_e, *tdh_d, *ear_e, *ear_d, *b71;
};
void aplicar(const Seriais& s)
{
    g_str_num_serie_tdh39_esq = s.tdh_e;
    g_str_num_serie_tdh39_dir = s.tdh_d;
    g_str_num_serie_eartone_esq = s.ear_e;
    g_str_num_serie_eartone_dir = s.ear_d;
    g_str_num_serie_b71 = s.b71;
}
void mover(QWidget* w)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void soltar(QWidget* w)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
QColor cor_texto(QLabel* l) { return l->palette().color(QPalette::WindowText); }
} // namespace

TEST(Sobre, TextosELinhasDosTransdutores)
{
    g_str_data_versao = "27/03/2012";
    const struct { Seriais s; bool tdh, ear, b71; } casos[] = {
        {{"0000000", "0000000", "E1", "E2", "B1"}, false, true, true},
        {{"0000000", "T2", "0000000", "0000000", "0000000"}, true, false, false},
        {{"", "", "", "", ""}, true, true, true},
    };
    for (const auto& c : casos) {
        aplicar(c.s);
        frm__22_sobre w;
        EXPECT_EQ(w.windowTitle(), "Sobre");
        EXPECT_EQ(w.lbd__Version->text(), "Versão: 2.2.0");
        EXPECT_EQ(w.lbd__Version_data->text(), "Build: 27/03/2012");
        EXPECT_EQ(w.lbl__sobre[0]->text(), "Aplicação para Windows 32 bits");
        EXPECT_EQ(w.lbl__sobre[5]->text(), "Web:");
        EXPECT_EQ(w.cmd__OK->text(), "Ok");
        EXPECT_EQ(w.cmd__info->text(), "&Inf. do Sistema ...");
        EXPECT_EQ(w.cmd__OK->toolTip(), "Retorna.");
        EXPECT_TRUE(w.cmd__gera_info->isHidden());
        for (int i : {10, 11, 12})
            EXPECT_EQ(!w.lbl__sobre[i]->isHidden(), c.tdh) << i;
        for (int i : {13, 14, 15})
            EXPECT_EQ(!w.lbl__sobre[i]->isHidden(), c.ear) << i;
        for (int i : {16, 17})
            EXPECT_EQ(!w.lbl__sobre[i]->isHidden(), c.b71) << i;
        EXPECT_EQ(w.lbl__sobre[11]->text(), QStringLiteral("Esquerdo:") + c.s.tdh_e);
        EXPECT_EQ(w.lbl__sobre[12]->text(), QStringLiteral("Direito:") + c.s.tdh_d);
        EXPECT_EQ(w.lbl__sobre[17]->text(), QString(c.s.b71));
    }
}

TEST(Sobre, LinksDicasECores)
{
    std::vector<platform::PedidoShell> pedidos;
    platform::definir_gancho_shell([&](const platform::PedidoShell& p) {
        pedidos.push_back(p);
        return true;
    });
    frm__22_sobre w;
    w.sub__cores_ambiente();
    EXPECT_EQ(cor_texto(w.lbb__web), QColor(192, 64, 0));
    EXPECT_EQ(cor_texto(w.lbl__sobre[11]), QColor(0, 0, 255));
    EXPECT_EQ(cor_texto(w.lbl__sobre[12]), QColor(255, 0, 0));
    EXPECT_EQ(cor_texto(w.lbl__sobre[17]), QColor(0, 192, 0));
    mover(w.lbb__e_mail);
    EXPECT_EQ(cor_texto(w.lbb__e_mail), QColor(0, 0, 255));
    EXPECT_EQ(cor_texto(w.lbb__web), QColor(255, 128, 0));
    mover(w.lbb__web);
    EXPECT_EQ(cor_texto(w.lbb__web), QColor(0, 0, 255));
    EXPECT_EQ(cor_texto(w.lbb__e_mail), QColor(255, 128, 0));
    platform::gsub__escreve_dica("antes");
    mover(w.Image1);
    EXPECT_EQ(cor_texto(w.lbb__web), QColor(255, 128, 0));
    EXPECT_EQ(platform::status_text(1), "antes");
    mover(&w);
    EXPECT_EQ(platform::status_text(1), "Sobre o Software de Audiometria de Tronco Cerebral");
    mover(w.cmd__info);
    EXPECT_EQ(platform::status_text(1), "Mostra as informações do sistema.");

    soltar(w.lbb__e_mail);
    soltar(w.lbb__web);
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].url.toString(), "mailto:" + EMAIL_FABRICANTE);
    EXPECT_EQ(pedidos[1].url.toString(), "http://" + WEB_FABRICANTE);
    EXPECT_EQ(pedidos[0].janela, "frm__22_sobre");

    // The system information is the one the support window gathers, shown
    // in a box; no program is started.
    platform::PromptScript script;
    struct statvfs unidade {};
    ASSERT_EQ(::statvfs(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(), &unidade), 0);
    w.cmd__info->click();
    ASSERT_EQ(script.message_texts().size(), 1);
    EXPECT_EQ(script.messages()[0].title, "Informações do Sistema");
    EXPECT_EQ(script.messages()[0].style, platform::vbInformation);
    // Each line holds the fact the system gives, read here by its own calls:
    // the screen the window is on, the memory the kernel counts, the drive
    // of the program's executable (total, and free near two readings taken
    // around the click, since other programs write meanwhile).
    const QStringList linhas = script.message_texts()[0].split('\n');
    const auto valor = [&](const char* rotulo) {
        const QString r = QString::fromUtf8(rotulo) + ' ';
        for (const QString& l : linhas)
            if (l.startsWith(r))
                return l.mid(r.size());
        ADD_FAILURE() << "no line " << rotulo;
        return QString();
    };
    const auto gb = [](QString texto) {
        EXPECT_TRUE(texto.endsWith(" GB")) << texto.toStdString();
        bool ok = false;
        const double v = texto.chopped(3).replace(QLocale().decimalPoint(), QStringLiteral(".")).toDouble(&ok);
        EXPECT_TRUE(ok) << texto.toStdString();
        return ok ? v : -1.0;
    };
    const QSize tela = w.screen()->size();
    EXPECT_EQ(valor("Resolução de tela:"), QStringLiteral("%1x%2").arg(tela.width()).arg(tela.height()));
    struct sysinfo si {};
    ASSERT_EQ(::sysinfo(&si), 0);
    // The memory is written with a comma whatever the locale.
    EXPECT_NEAR(gb(valor("Memória RAM total:").replace(',', '.')),
                double(si.totalram) * si.mem_unit / 1073741824.0, 0.0051);
    EXPECT_NEAR(gb(valor("Espaço total da unidade:")), double(unidade.f_blocks) * unidade.f_frsize / 1073741824.0,
                0.0051);
    struct statvfs depois {};
    ASSERT_EQ(::statvfs(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(), &depois), 0);
    const double livre_antes = double(unidade.f_bavail) * unidade.f_frsize / 1073741824.0;
    const double livre_depois = double(depois.f_bavail) * depois.f_frsize / 1073741824.0;
    // Builds on the same drive write and delete hundreds of megabytes within
    // moments: the free space read at the click lies near the two readings.
    const double livre = gb(valor("Espaço livre:"));
    EXPECT_GE(livre, std::min(livre_antes, livre_depois) - 0.5);
    EXPECT_LE(livre, std::max(livre_antes, livre_depois) + 0.5);
    QString processador;
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    ASSERT_TRUE(cpuinfo.open(QIODevice::ReadOnly));
    for (const QByteArray& l : cpuinfo.readAll().split('\n'))
        if (processador.isEmpty() && l.startsWith("model name"))
            processador = QString::fromUtf8(l.mid(l.indexOf(':') + 1).trimmed());
    if (!processador.isEmpty()) {
        EXPECT_EQ(valor("Processador:"), processador);
    }
    EXPECT_FALSE(valor("Sistema operacional:").isEmpty());
    EXPECT_EQ(pedidos.size(), 2u);
    EXPECT_TRUE(w.isEnabled());
    platform::definir_gancho_shell(nullptr);
}

TEST(Sobre, RelatorioDeSuporte)
{
    TempDir dir;
    const QString programa = dir.file("programa");
    const QString dados = dir.file("dados");
    QDir().mkpath(programa);
    // The start-up's program folder, not the default data folder (they
    // differ when the program folder is read-only).
    g_str_pasta_programa = programa;
    gsub__define_pasta_programa_fabrica(dados);
    ASSERT_NO_FATAL_FAILURE(testdb::install_database(dados, false));
    platform::PromptScript script;
    std::vector<platform::PedidoShell> pedidos;
    platform::definir_gancho_shell([&](const platform::PedidoShell& p) {
        pedidos.push_back(p);
        return true;
    });
    gsub__carrega_type_ini(g_ini);
    g_ini.analise[1].lng_id_criterio_analise = 0;
    g_str_data_calibracao = "01/02/2024";
    aplicar({"T1", "T2", "0000000", "0000000", "B"});

    frm__22_sobre w;
    w.definir_consulta_firmware([](QString& r) {
        r = "ABCDEFG12345H87654321IJKLMNOPQ54321R12345678";
        return true;
    });
    // Without the device data file nothing is written.
    w.ssc__gera_info_Click();
    ASSERT_EQ(script.message_texts().size(), 1);
    // Named as the start-up looks for it: the module's delivered file.
    EXPECT_EQ(script.message_texts()[0],
              programa + "/QuorvelNum.dat - Este arquivo não foi encontrado! A geração das informações do sistema será cancelada.");
    EXPECT_EQ(script.messages()[0].style, platform::vbExclamation);
    EXPECT_FALSE(QFile::exists(programa + "/Quorvel.log"));

    // Found whatever the case of its name, as the start-up finds it.
    testsupport::write_file(programa + "/QUORVEL.DAT", "x");
    testsupport::write_file(programa + "/Quorvel.log", "antigo");
    w.ssc__gera_info_Click();
    EXPECT_EQ(script.message_texts().size(), 1);
    const QStringList linhas = platform::from_cp1252(testsupport::read_file(programa + "/Quorvel.log")).split("\r\n");
    EXPECT_EQ(linhas[0], "Software de Audiometria de Tronco Cerebral");
    EXPECT_EQ(linhas[9], QString(22, ' ') + "Versão do sistema: versão: 2.2.0  Calibrado em: 01/02/2024");
    EXPECT_EQ(linhas[11], QString(25, ' ') + "Nº Série Fones: Esquerdo:T1   Direito:T2");
    EXPECT_TRUE(linhas[13].endsWith("DADOVO: 12345 - 87654321  KELTO:  54321 - 12345678"));
    EXPECT_TRUE(linhas.contains("[Configuracao do Exame - VEMP - Canal Direito]"));
    EXPECT_EQ(linhas.last(), "");  // the last line ends with CR LF too
    EXPECT_FALSE(linhas.contains("antigo"));
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].url, QUrl::fromLocalFile(programa + "/Quorvel.log"));
    EXPECT_TRUE(w.cmd__OK->isEnabled());
    EXPECT_FALSE(QFile::exists(dados + "/Quorvel.log"));
    platform::definir_gancho_shell(nullptr);
    g_str_pasta_programa.clear();
    gsub__define_pasta_programa_fabrica(QString());
    gsub__desconecta_bd();
}

namespace {

// The About window of a program folder `programa` (data in `dados`), its
// support button shown by the support keys, the module answering.
class RelatorioNaJanela : public ::testing::Test {
protected:
    void SetUp() override
    {
        programa = dir.file("programa");
        dados = dir.file("dados");
        QDir().mkpath(programa);
        g_str_pasta_programa = programa;
        gsub__define_pasta_programa_fabrica(dados);
        ASSERT_NO_FATAL_FAILURE(testdb::install_database(dados, false));
        platform::definir_gancho_shell([this](const platform::PedidoShell& p) {
            pedidos.push_back(p);
            return true;
        });
        gsub__carrega_type_ini(g_ini);
        g_ini.analise[1].lng_id_criterio_analise = 0;
        g_str_data_calibracao = "01/02/2024";
        aplicar({"T1", "T2", "0000000", "0000000", "B"});
        janela = std::make_unique<frm__22_sobre>();
        janela->definir_consulta_firmware([](QString& r) {
            r = "ABCDEFG12345H87654321IJKLMNOPQ54321R12345678";
            return true;
        });
        janela->show();
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        QTest::keySequence(janela.get(), TECLAS_SUPORTE);
        ASSERT_TRUE(janela->cmd__gera_info->isVisible());
    }
    void TearDown() override
    {
        janela.reset();
        platform::definir_gancho_shell(nullptr);
        g_str_pasta_programa.clear();
        gsub__define_pasta_programa_fabrica(QString());
        gsub__desconecta_bd();
    }
    QStringList nomes_no_programa() const
    {
        return QDir(programa).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TempDir dir;
    QString programa;
    QString dados;
    platform::PromptScript script;
    std::vector<platform::PedidoShell> pedidos;
    std::unique_ptr<frm__22_sobre> janela;
};

} // namespace

// An installed copy runs on the file its module is delivered with (the
// start-up reads QuorvelNum.dat, and after a recalibration's new one the
// next start deletes Quorvel.dat): the report is made from the file the
// start-up reads, whichever of the two names it has.
TEST_F(RelatorioNaJanela, TheReportIsMadeFromTheDeviceFileTheStartUpReads)
{
    struct Caso {
        const char* nome;
        QStringList arquivos;
    };
    const Caso casos[] = {
        {"only the delivered file", {"QuorvelNum.dat"}},
        {"a delivered file named in capitals", {"QUORVELNUM.DAT"}},
        {"a recalibration delivered a new file beside the old one", {"Quorvel.dat", "QuorvelNum.dat"}},
        {"only the file the program wrote", {"Quorvel.dat"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString& f : nomes_no_programa())
            QFile::remove(programa + '/' + f);
        for (const QString& f : c.arquivos)
            ASSERT_TRUE(testsupport::write_file(programa + '/' + f, "-1;2.2\r\n"));
        script.clear();
        pedidos.clear();
        QTest::mouseClick(janela->cmd__gera_info, Qt::LeftButton);
        EXPECT_TRUE(script.message_texts().isEmpty()) << script.message_texts().join('\n').toStdString();
        const QStringList linhas =
            platform::from_cp1252(testsupport::read_file(programa + "/Quorvel.log")).split("\r\n");
        ASSERT_GT(linhas.size(), 11);
        EXPECT_EQ(linhas[0], "Software de Audiometria de Tronco Cerebral");
        EXPECT_EQ(linhas[11], QString(25, ' ') + "Nº Série Fones: Esquerdo:T1   Direito:T2");
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].url, QUrl::fromLocalFile(programa + "/Quorvel.log"));
        // The report names no file to delete: the device files stay as they were.
        QStringList esperados = c.arquivos;
        esperados << "Quorvel.log";
        esperados.sort();
        EXPECT_EQ(nomes_no_programa(), esperados);
    }
}

// A drive that fills while the report is written (a file-size limit, set
// only around the click): the error box names the drive's reason, the
// earlier report stays byte for byte, nothing is opened and no work file
// is left.
TEST_F(RelatorioNaJanela, AFullDriveIsReportedAndTheEarlierReportKept)
{
    ASSERT_TRUE(testsupport::write_file(programa + "/QuorvelNum.dat", "-1;2.2\r\n"));
    const QByteArray antigo = QByteArray("relat\xf3rio anterior\r\n").repeated(3);
    ASSERT_TRUE(testsupport::write_file(programa + "/Quorvel.log", antigo));
    for (const rlim_t limite : {rlim_t(0), rlim_t(100), rlim_t(4096)}) {
        SCOPED_TRACE(testing::Message() << "limit " << limite);
        script.clear();
        {
            testsupport::LimiteTamanhoArquivo limitado(limite);
            ASSERT_TRUE(limitado.ativo());
            QTest::mouseClick(janela->cmd__gera_info, Qt::LeftButton);
        }
        ASSERT_EQ(script.message_texts().size(), 1);
        EXPECT_EQ(script.messages()[0].style, platform::vbCritical);
        EXPECT_TRUE(script.message_texts()[0].contains("ssc__gera_info_Click"));
        EXPECT_TRUE(script.message_texts()[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << script.message_texts()[0].toStdString();
        EXPECT_EQ(testsupport::read_file(programa + "/Quorvel.log"), antigo);
        EXPECT_TRUE(pedidos.empty());
        EXPECT_EQ(nomes_no_programa(), (QStringList{"Quorvel.log", "QuorvelNum.dat"}));
        EXPECT_TRUE(janela->cmd__OK->isEnabled());
    }
}

namespace {
// Mean luminance (0..255) of an image's area.
double luminancia(const QImage& img, const QRect& area)
{
    double soma = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x, ++n)
            soma += qGray(img.pixel(x, y));
    return n ? soma / n : 0;
}
} // namespace

TEST(Sobre, VersaoEmBrancoSobreOTitulo)
{
    g_str_data_versao = "27/03/2012";
    frm__22_sobre w;
    w.show();
    QCoreApplication::processEvents();
    const QImage titulo = w.Image1->pixmap().toImage();
    ASSERT_FALSE(titulo.isNull());
    // A picture, not a blank: many colours.
    QSet<QRgb> cores;
    for (int y = 0; y < titulo.height(); y += 3)
        for (int x = 0; x < titulo.width(); x += 3)
            cores.insert(titulo.pixel(x, y));
    EXPECT_GT(cores.size(), 50);
    // The white version texts lie inside the picture, over a dark part of it.
    for (QLabel* l : {w.lbd__Version, w.lbd__Version_data}) {
        EXPECT_EQ(l->parentWidget(), w.Image1);
        EXPECT_TRUE(w.Image1->rect().contains(l->geometry())) << l->objectName().toStdString();
        EXPECT_LT(luminancia(titulo, l->geometry() & titulo.rect()), 90.0) << l->objectName().toStdString();
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_GE(l->width(), l->minimumSizeHint().width());
    }
}

// The support report button on the accessibility bus: absent from what a
// screen reader meets until support staff press the keys, then said by its
// caption, with its hint.
TEST(SobreBarramento, SupportButtonIsHeardOnceTheKeysShowIt)
{
    if (!testsupport::no_barramento_acessivel())
        return;
    frm__22_sobre w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    testsupport::LeitorBarramento leitor;
    QString falha;
    ASSERT_TRUE(leitor.conecta(&falha)) << falha.toStdString();
    const auto botoes_suporte = [&] {
        int n = 0;
        for (const auto& o : leitor.objetos())
            n += o.visivel && o.nome == QStringLiteral("Inf. Suporte");
        return n;
    };
    EXPECT_EQ(botoes_suporte(), 0);

    QTest::keySequence(&w, TECLAS_SUPORTE);
    const auto botao = leitor.um(QStringLiteral("push button"),
                                 [](const auto& o) { return o.nome == QStringLiteral("Inf. Suporte"); });
    ASSERT_TRUE(botao);
    EXPECT_EQ(botao->descricao, QStringLiteral("Suporte técnico do Quorvel"));
    testsupport::conta_o_que_leu(QStringLiteral("cmd__gera_info"), *botao);
    w.close();
}
