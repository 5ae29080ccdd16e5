/*
 * Lets a test read its own widgets as a screen reader would, through AT-SPI over D-Bus. In the
 * ordinary run, no_barramento_acessivel starts a private display and buses, runs the same test
 * again in a child process there, and returns false. In that child a marker variable makes it
 * return true, and the test goes on with a LeitorBarramento. The reader's conecta has to succeed
 * first, because the other methods use the connection name and bus name it stores. What the child
 * prints with the kLido mark is copied to the parent's output.
 */
#include "common/barramento_acessivel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>
#include <utility>

namespace testsupport {
namespace {

// Set in the run on the bus (and only there).
constexpr char kNoBarramento[] = "QUORVEL_BARRAMENTO_ACESSIVEL";

// How the run on the bus prints what it read.
constexpr char kLido[] = "[ on the bus ]";

// AT-SPI's names on the accessibility bus.
const QString kRegistro = QStringLiteral("org.a11y.atspi.Registry");
// The same path serves twice: on the registry its children are the running programs, and on a
// program it is the top of that program's own tree.
const QString kRaiz = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAcessivel = QStringLiteral("org.a11y.atspi.Accessible");
constexpr uint kRotuladoPor = 2;   // ATSPI_RELATION_LABELLED_BY
constexpr uint kVisivel = 30;      // ATSPI_STATE_VISIBLE

// A guard against a process or a call that never answers, not a measure:
// every wait below ends as soon as what it waits for has happened.
constexpr int kGuarda = 60000;

// Returns the first line a helper prints, or an empty string if it does not start, ends early or
// stays silent for the whole guard time. The callers take an empty string as failure.
QString le_linha(QProcess& p)
{
    if (!p.waitForStarted(kGuarda))
        return {};
    // Output may arrive in pieces, so one read is not enough: the loop goes on until a whole line
    // is there.
    while (!p.canReadLine())
        if (p.state() != QProcess::Running || !p.waitForReadyRead(kGuarda))
            return {};
    return QString::fromUtf8(p.readLine()).trimmed();
}

// Asks the process to end and kills it only if it is still there after the guard time. A process
// that was never started is skipped, so this also works after a start that failed halfway.
void encerra(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(kGuarda)) {
        p.kill();
        p.waitForFinished(kGuarda);
    }
}

// A display, a session bus, and the accessibility bus's launcher on it, as
// a desktop session starts them; each stopped (and waited for) at the end.
class Ambiente {
public:
    // Stops things in the reverse order of their start, so that nothing loses the bus or display
    // it depends on while still running. The connection name is empty when inicia failed before
    // connecting, and then there is nothing to disconnect.
    ~Ambiente()
    {
        if (!nome_sessao_.isEmpty())
            QDBusConnection::disconnectFromBus(nome_sessao_);
        encerra(lancador_);  // its accessibility bus (and the registry on it) leave with it
        encerra(sessao_);
        encerra(tela_);
    }

    // Each step feeds the next: the display number and then the bus address go into ambiente_,
    // which the later processes receive. On failure the text goes to *falha, which must not be
    // null, and whatever was already started is left to the destructor.
    bool inicia(QString* falha)
    {
        if (!execucao_.isValid())
            return (*falha = QStringLiteral("no temporary folder: ") + execucao_.errorString()), false;
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // With folders given, findExecutable looks only in them. The launcher is a helper program
        // that is normally installed outside PATH.
        const QString lancador = QStandardPaths::findExecutable(
            QStringLiteral("at-spi-bus-launcher"),
            {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core"), QStringLiteral("/usr/libexec/at-spi2")});
        if (xvfb.isEmpty() || dbus.isEmpty() || lancador.isEmpty())
            return (*falha = QStringLiteral("Xvfb, dbus-daemon or at-spi-bus-launcher is not installed "
                                            "(scripts/setup.sh installs xvfb, dbus-daemon and at-spi2-core)")),
                   false;
        // Xvfb picks a display number no other server holds and prints it.
        tela_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
        const QString numero = le_linha(tela_);
        if (numero.isEmpty())
            return (*falha = QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(tela_.readAllStandardError())),
                   false;
        ambiente_ = QProcessEnvironment::systemEnvironment();
        // Xvfb prints only the number, so "99" becomes the display name ":99".
        ambiente_.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + numero);
        // The accessibility bus's socket goes in a folder of the test's own.
        ambiente_.insert(QStringLiteral("XDG_RUNTIME_DIR"), execucao_.path());
        // An address inherited from the desktop running the tests would lead the program to that
        // desktop's accessibility bus instead of this one.
        ambiente_.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        sessao_.setProcessEnvironment(ambiente_);
        // Without --nofork the daemon could detach, and encerra would no longer hold the process
        // to stop. The address goes to standard output, where le_linha reads it.
        sessao_.start(dbus, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        const QString endereco = le_linha(sessao_);
        if (endereco.isEmpty())
            return (*falha = QStringLiteral("the session bus did not start: ") +
                             QString::fromLocal8Bit(sessao_.readAllStandardError())),
                   false;
        ambiente_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), endereco);
        nome_sessao_ = QStringLiteral("quorvel_sessao_de_teste");
        QDBusConnection sessao = QDBusConnection::connectToBus(endereco, nome_sessao_);
        // The launcher is started here, not by the bus on demand, so that it
        // is this test's to stop; nothing asks for it before it holds its name.
        lancador_.setProcessEnvironment(ambiente_);
        lancador_.setProcessChannelMode(QProcess::MergedChannels);
        lancador_.start(lancador, {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1")});
        const QString servico = QStringLiteral("org.a11y.Bus");
        // The wait ends either when the name is taken or when the launcher exits. The last
        // condition tells the two apart: a launcher that dies at once ends the wait quickly but
        // still counts as a failure.
        if (!lancador_.waitForStarted(kGuarda) ||
            !QTest::qWaitFor([&] { return lancador_.state() != QProcess::Running ||
                                          sessao.interface()->isServiceRegistered(servico).value(); },
                             kGuarda) ||
            lancador_.state() != QProcess::Running)
            return (*falha = QStringLiteral("at-spi-bus-launcher did not take its name on the session bus: ") +
                             QString::fromLocal8Bit(lancador_.readAll())),
                   false;
        // This only proves that the launcher can give an address. The address is not kept, since
        // the child process asks for it again in conecta.
        const QDBusMessage r = sessao.call(
            QDBusMessage::createMethodCall(servico, QStringLiteral("/org/a11y/bus"), servico, QStringLiteral("GetAddress")),
            QDBus::Block, kGuarda);
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().value(0).toString().isEmpty())
            return (*falha = QStringLiteral("the accessibility bus did not start: ") + r.errorMessage()), false;
        return true;
    }

    // Read by no_barramento_acessivel to build the child's environment. It is complete only after
    // inicia has returned true.
    QProcessEnvironment ambiente_;

private:
    // Removed with its contents when the object goes, which is after the destructor's body has
    // stopped the processes using it.
    QTemporaryDir execucao_;
    QProcess tela_;
    QProcess sessao_;
    QProcess lancador_;
    QString nome_sessao_;
};

// Arrays of structures have no ready Qt type here, so they arrive undecoded and the callers take
// them apart piece by piece.
QDBusArgument argumento(const QDBusMessage& r)
{
    return r.arguments().value(0).value<QDBusArgument>();
}

// An array of (bus name, object path): the children of an object, the
// targets of a relation.
std::vector<std::pair<QString, QString>> referencias(const QDBusArgument& a)
{
    std::vector<std::pair<QString, QString>> r;
    // The const overloads of QDBusArgument read and the others write, so the argument has to stay
    // const for this to decode.
    a.beginArray();
    while (!a.atEnd()) {
        QString servico;
        QDBusObjectPath caminho;
        a.beginStructure();
        a >> servico >> caminho;
        a.endStructure();
        r.emplace_back(servico, caminho.path());
    }
    a.endArray();
    return r;
}

} // namespace

QString objeto_no_barramento::descreve() const
{
    // Giving all four texts to one arg call replaces the markers in a single pass, so a widget
    // name that itself contains "%2" is not expanded again. Two labels A and B come out as "A",
    // "B".
    QString t = QStringLiteral("\"%1\" [%2] labelled by \"%3\" described as \"%4\"")
                    .arg(nome, papel, rotulado_por.join(QStringLiteral("\", \"")), descricao);
    if (valor)
        t += QStringLiteral(" value %1").arg(*valor);
    return t;
}

void conta_o_que_leu(const QString& o_que, const objeto_no_barramento& lido)
{
    std::cout << kLido << ' ' << o_que.toStdString() << ": " << lido.descreve().toStdString() << std::endl;
}

// True means that the caller is on the bus and should go on with its checks. False means that the
// caller should return: the child has done the checks, or a failure has been recorded. It must be
// called from inside a running test, because the child is started with that test's name.
bool no_barramento_acessivel()
{
    if (qEnvironmentVariable(kNoBarramento) == QLatin1String("1"))
        return true;
    const testing::TestInfo* teste = testing::UnitTest::GetInstance()->current_test_info();
    Ambiente ambiente;
    QString falha;
    if (!ambiente.inicia(&falha)) {
        ADD_FAILURE() << "no accessibility bus to read: " << falha.toStdString();
        return false;
    }
    QProcessEnvironment e = ambiente.ambiente_;
    // The marker ends the recursion: without it the child would start an environment and a child
    // of its own.
    e.insert(QString::fromLatin1(kNoBarramento), QStringLiteral("1"));
    // Xvfb is an X server, so the child needs the xcb plugin, whatever platform the parent was
    // started with.
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Qt otherwise turns its bridge on only when assistive technology is announced, and none runs
    // here.
    e.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    QProcess execucao;
    execucao.setProcessEnvironment(e);
    execucao.setProcessChannelMode(QProcess::MergedChannels);
    execucao.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=%1.%2")
                        .arg(QString::fromUtf8(teste->test_suite_name()), QString::fromUtf8(teste->name()))});
    // Five guards, or 300 seconds, because the child has waits of its own that may each last up to
    // one guard.
    if (!execucao.waitForFinished(5 * kGuarda)) {
        encerra(execucao);
        ADD_FAILURE() << "the run on the accessibility bus did not end:\n"
                      << execucao.readAll().toStdString();
        return false;
    }
    // An exit code of 0 is not enough below, as a run whose filter matches no test can also give
    // it. The line saying that 1 test passed shows that this one really ran.
    const QString saida = QString::fromUtf8(execucao.readAll());
    // It ran this one test, and it passed.
    EXPECT_TRUE(execucao.exitStatus() == QProcess::NormalExit && execucao.exitCode() == 0 &&
                saida.contains(QStringLiteral("[  PASSED  ] 1 test.")))
        << "the run on the accessibility bus:\n" << saida.toStdString();
    // What it read, for the log.
    for (const QString& linha : saida.split(QLatin1Char('\n')))
        if (linha.startsWith(QLatin1String(kLido)))
            std::cout << linha.toStdString() << std::endl;
    // False even when the child passed, so that the test's checks do not run again here, off the
    // bus.
    return false;
}

bool LeitorBarramento::conecta(QString* falha)
{
    // The session bus is found through DBUS_SESSION_BUS_ADDRESS, which Ambiente put into this
    // process's environment.
    const QDBusMessage r = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, kGuarda);
    if (r.type() != QDBusMessage::ReplyMessage)
        return (*falha = QStringLiteral("no accessibility bus on the session bus: ") + r.errorMessage()), false;
    // The connection is kept by name: le and percorre get it back from Qt with this string.
    conexao_ = QStringLiteral("quorvel_leitor");
    QDBusConnection c = QDBusConnection::connectToBus(r.arguments().value(0).toString(), conexao_);
    if (!c.isConnected())
        return (*falha = QStringLiteral("the accessibility bus refused the reader: ") + c.lastError().message()), false;
    // The program joins the registry once its bridge has found the bus.
    const auto encontra = [&] {
        // The wait keeps the event loop running, since this program's own bridge needs it in order
        // to register.
        const QDBusMessage filhos = c.call(
            QDBusMessage::createMethodCall(kRegistro, kRaiz, kAcessivel, QStringLiteral("GetChildren")),
            QDBus::BlockWithGui, kGuarda);
        // An error reply counts as "not yet", and qWaitFor asks again until the guard time is
        // over.
        if (filhos.type() != QDBusMessage::ReplyMessage)
            return false;
        for (const auto& [servico, caminho] : referencias(argumento(filhos)))
            if (c.interface()->servicePid(servico).value() == uint(QCoreApplication::applicationPid())) {
                // Bus names are handed out at connection time and cannot be known beforehand, so
                // the process id is what identifies this program among the registry's children.
                servico_ = servico;
                return true;
            }
        return false;
    };
    if (!QTest::qWaitFor(encontra, kGuarda))
        return (*falha = QStringLiteral("the registry of the accessibility bus never listed this program")), false;
    return true;
}

objeto_no_barramento LeitorBarramento::le(const QString& servico, const QString& caminho)
{
    QDBusConnection c(conexao_);
    // A failed call is recorded but does not stop the reading: the field stays empty and the
    // remaining ones are still read.
    const auto chama = [&](const QString& interface, const QString& metodo, const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(servico, caminho, interface, metodo);
        m.setArguments(args);
        // The program answers in its own event loop: the wait runs it.
        const QDBusMessage r = c.call(m, QDBus::BlockWithGui, kGuarda);
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage)
            << metodo.toStdString() << " " << caminho.toStdString() << ": " << r.errorMessage().toStdString();
        return r;
    };
    const auto propriedade = [&](const QString& nome) {
        const QDBusMessage r = chama(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                     {kAcessivel, nome});
        // Get wraps the property in a D-Bus variant, so the value has to be unwrapped before it
        // can be turned into text.
        return r.arguments().value(0).value<QDBusVariant>().variant().toString();
    };
    objeto_no_barramento o;
    o.servico = servico;
    o.caminho = caminho;
    o.nome = propriedade(QStringLiteral("Name"));
    o.descricao = propriedade(QStringLiteral("Description"));
    o.papel = chama(kAcessivel, QStringLiteral("GetRoleName")).arguments().value(0).toString();
    {
        // Only what carries a value answers for the Value interface.
        QDBusMessage m = QDBusMessage::createMethodCall(servico, caminho, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
        // This call does not go through chama, because an error is the normal answer of an object
        // without a value and chama would record it as a test failure.
        m.setArguments({QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue")});
        const QDBusMessage r = c.call(m, QDBus::BlockWithGui, kGuarda);
        if (r.type() == QDBusMessage::ReplyMessage) {
            bool ok = false;
            const double v = r.arguments().value(0).value<QDBusVariant>().variant().toDouble(&ok);
            // The value stays unset unless it is a number, which keeps a real 0 apart from having
            // no value.
            if (ok)
                o.valor = v;
        }
    }
    const auto estados = qdbus_cast<QList<uint>>(argumento(chama(kAcessivel, QStringLiteral("GetState"))));
    // The states come as 32-bit words. State 30 is bit 30 of the first word, so the mask is 1 <<
    // 30; an empty list counts as not visible.
    o.visivel = !estados.isEmpty() && (estados[0] & (1u << kVisivel));
    const QDBusArgument relacoes = argumento(chama(kAcessivel, QStringLiteral("GetRelationSet")));
    std::vector<std::pair<QString, QString>> rotulos;
    relacoes.beginArray();
    while (!relacoes.atEnd()) {
        uint tipo = 0;
        relacoes.beginStructure();
        relacoes >> tipo;
        // The targets are read for every relation type, even those not wanted, because reading is
        // what moves the argument on to the next structure.
        auto alvos = referencias(relacoes);
        relacoes.endStructure();
        if (tipo == kRotuladoPor)
            rotulos.insert(rotulos.end(), alvos.begin(), alvos.end());
    }
    relacoes.endArray();
    // Label names keep the order in which the relations list them, and ouve_lista compares them in
    // that order.
    for (const auto& [s, p] : rotulos) {
        QDBusMessage m = QDBusMessage::createMethodCall(s, p, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
        m.setArguments({kAcessivel, QStringLiteral("Name")});
        o.rotulado_por << c.call(m, QDBus::BlockWithGui, kGuarda).arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    return o;
}

// Goes depth first, adding each object before its children, so lidos follows the order of the
// tree.
void LeitorBarramento::percorre(const QString& servico, const QString& caminho,
                                std::vector<objeto_no_barramento>& lidos)
{
    lidos.push_back(le(servico, caminho));
    // A reader meets what is shown; the items of a list are the list's.
    static const QStringList folhas = {QStringLiteral("list"), QStringLiteral("list box"), QStringLiteral("table"),
                                       QStringLiteral("tree table"), QStringLiteral("tree"), QStringLiteral("menu bar"),
                                       QStringLiteral("menu")};
    // The object has already been added, so a hidden one or a list is still reported and only its
    // children are left out. The root is exempt from the visibility test, otherwise a root without
    // that state would end the whole walk.
    if ((caminho != kRaiz && !lidos.back().visivel) || folhas.contains(lidos.back().papel))
        return;
    QDBusConnection c(conexao_);
    const QDBusMessage filhos = c.call(QDBusMessage::createMethodCall(servico, caminho, kAcessivel,
                                                                      QStringLiteral("GetChildren")),
                                       QDBus::BlockWithGui, kGuarda);
    for (const auto& [s, p] : referencias(argumento(filhos)))
        percorre(s, p, lidos);
}

// Nothing is cached: each call walks the tree again and makes several bus calls per object, so the
// result is a snapshot of that moment.
std::vector<objeto_no_barramento> LeitorBarramento::objetos()
{
    std::vector<objeto_no_barramento> lidos;
    percorre(servico_, kRaiz, lidos);
    return lidos;
}

// Succeeds only when exactly one shown object has the role and satisfies escolhe. None or several
// is a test failure, since taking the first match could check the wrong widget. Hidden objects are
// not offered to escolhe.
std::optional<objeto_no_barramento> LeitorBarramento::um(
    const QString& papel, const std::function<bool(const objeto_no_barramento&)>& escolhe)
{
    std::vector<objeto_no_barramento> achados;
    QStringList do_papel, mostrados;
    for (const objeto_no_barramento& o : objetos())
        if (o.visivel) {
            mostrados << o.descreve();
            if (o.papel != papel)
                continue;
            do_papel << o.descreve();
            if (escolhe(o))
                achados.push_back(o);
        }
    if (achados.size() == 1)
        return achados[0];
    // Lists the shown objects of the wanted role or, when there are none, every shown object, so
    // that a wrong role name can be spotted in the log.
    ADD_FAILURE() << achados.size() << " shown objects picked; every shown "
                  << (do_papel.isEmpty() ? "object" : papel.toStdString()) << " on the bus:\n"
                  << (do_papel.isEmpty() ? mostrados : do_papel).join(QLatin1Char('\n')).toStdString();
    return std::nullopt;
}

// Checks that a reader hears a combo box's current choice, both at rest and after a key changes
// it. Without a description, the widget's tooltip is expected in its place.
void LeitorBarramento::ouve_lista(QComboBox* lista, const QString& nome, const QStringList& rotulado_por,
                                  const std::optional<QString>& descricao)
{
    SCOPED_TRACE(nome.toStdString());
    const QString descrita = descricao.value_or(lista->toolTip());
    // The box is picked by labels and description, not by name, so that a wrong name shows up in
    // the comparison below and not as a box that was not found.
    const auto achado = um(QStringLiteral("combo box"), [&](const objeto_no_barramento& o) {
        return o.rotulado_por == rotulado_por && o.descricao == descrita;
    });
    // A fatal assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(achado);
    EXPECT_FALSE(achado->nome.isEmpty());
    EXPECT_EQ(achado->nome, lista->currentText());
    conta_o_que_leu(nome, *achado);
    // A disabled box, or one with fewer than two entries, cannot move to another choice, so the
    // key step is left out.
    if (!lista->isEnabled() || lista->count() < 2)
        return;
    const QString antes = lista->currentText();
    lista->setFocus();
    // Down is used unless the last entry is current. With three entries, index 0 goes down to 1
    // and index 2 goes up to 1.
    QTest::keyClick(lista, lista->currentIndex() + 1 < lista->count() ? Qt::Key_Down : Qt::Key_Up);
    // The text itself must change, so two neighbouring entries with the same text would fail here.
    // Otherwise the reading below could pass on a stale name.
    ASSERT_NE(lista->currentText(), antes);
    const objeto_no_barramento depois = rele(*achado);
    EXPECT_EQ(depois.nome, lista->currentText());
    conta_o_que_leu(nome + QStringLiteral(", after a key"), depois);
}

// Reads the object at the same bus address again and returns a new snapshot; the one passed in
// keeps its old values.
objeto_no_barramento LeitorBarramento::rele(const objeto_no_barramento& o)
{
    return le(o.servico, o.caminho);
}

} // namespace testsupport
