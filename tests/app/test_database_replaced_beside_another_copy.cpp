// Utilitários › Compactar Banco de Dados and the database restore window
// while another copy of the program works on the same data folder (another
// session, another workstation): that copy holds the folder as every
// running copy does, and neither job may put another file in the database's
// place under it. Refused, with the reason, every file of the data folder
// byte for byte as it was; alone, both run as before.
#include "app/trava_pasta_dados.h"
#include "app_fixture.h"

#include "database/database.h"
#include "maintenance/copia_banco.h"
#include "maintenance/janela_copia.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTime>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>

using namespace platform;

namespace {

// Another copy of the program on the folder, holding it as a running copy
// does: a shared open-file lock on the folder's lock file, either from a
// process of its own or from a second holder in this one (as two copies
// in one session would).
class OutraCopia {
public:
    virtual ~OutraCopia() = default;
    virtual bool segura() const = 0;
};

class OutraCopiaNoProcesso : public OutraCopia {
public:
    explicit OutraCopiaNoProcesso(const QString& pasta) : trava_(pasta) {}
    bool segura() const override { return trava_.mantida() && !trava_.sozinha(); }

private:
    TravaPastaDados trava_;
};

class OutraCopiaEmOutroProcesso : public OutraCopia {
public:
    explicit OutraCopiaEmOutroProcesso(const QString& pasta)
    {
        const QByteArray arquivo = QFile::encodeName(QDir(pasta).filePath(QLatin1String(TravaPastaDados::kArquivo)));
        int pronto[2];
        int fim[2];
        if (::pipe2(pronto, O_CLOEXEC) != 0)
            return;
        if (::pipe2(fim, O_CLOEXEC) != 0) {
            ::close(pronto[0]);
            ::close(pronto[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // The child: only calls that are safe after a fork.
            ::close(pronto[0]);
            ::close(fim[1]);
            const int fd = ::open(arquivo.constData(), O_RDWR | O_CLOEXEC);
            // At once: a copy of the program would wait while the folder
            // is held alone, and the test would wait with it.
            struct flock f {};
            f.l_type = F_RDLCK;
            f.l_whence = SEEK_SET;
            const char sinal = (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &f) == 0) ? 'S' : 'N';
            if (::write(pronto[1], &sinal, 1) != 1)
                ::_exit(2);
            char c;
            while (::read(fim[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(pronto[1]);
        ::close(fim[0]);
        fim_ = fim[1];
        if (pid_ < 0) {
            ::close(pronto[0]);
            return;
        }
        // Waits for the child to hold the folder (or to say it could not).
        char sinal = 'N';
        ssize_t n;
        do
            n = ::read(pronto[0], &sinal, 1);
        while (n < 0 && errno == EINTR);
        ::close(pronto[0]);
        segura_ = n == 1 && sinal == 'S';
    }
    ~OutraCopiaEmOutroProcesso() override
    {
        if (fim_ >= 0)
            ::close(fim_);  // the child reads the end of its pipe and ends
        if (pid_ > 0) {
            int estado = 0;
            while (::waitpid(pid_, &estado, 0) < 0 && errno == EINTR) {
            }
        }
    }
    bool segura() const override { return segura_; }

private:
    pid_t pid_ = -1;
    int fim_ = -1;
    bool segura_ = false;
};

enum class Onde { OutroProcesso, MesmoProcesso };

std::unique_ptr<OutraCopia> outra_copia(Onde onde, const QString& pasta)
{
    if (onde == Onde::OutroProcesso)
        return std::make_unique<OutraCopiaEmOutroProcesso>(pasta);
    return std::make_unique<OutraCopiaNoProcesso>(pasta);
}

const char* nome(Onde onde) { return onde == Onde::OutroProcesso ? "another process" : "another holder in this process"; }

class DatabaseReplacedBesideAnotherCopy : public FrameFixture {
protected:
    void TearDown() override
    {
        g_int_restauracao_automatica = 0;
        FrameFixture::TearDown();
    }

    QString pasta() const { return g_ini.str_path_banco_dados; }
    QString em(const QString& n) const { return QDir(pasta()).filePath(n); }

    // Every file under the data folder, hidden ones too, with its SHA-256.
    std::map<QString, QString> somas(const char* quando) const { return testsupport::somas_da_pasta(pasta(), quando); }

    qint64 pacientes(const QString& nome_paciente)
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT count(*) FROM paciente WHERE nome = ?"));
        q.addBindValue(nome_paciente);
        return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
    }

    // The refusal, as the operator reads it.
    QString recusa() const
    {
        return QStringLiteral("Outra cópia do programa está usando a pasta de dados ") + pasta() +
               QStringLiteral(" (em outra sessão ou em outro computador). Feche todas as outras cópias e tente "
                              "novamente. Nenhum arquivo foi alterado.");
    }

    // Ana Souza in the records window, a backup archive of that database
    // (with the page logo) outside the data folder, and then a patient
    // registered after it: what a restore of the archive would take away.
    QString prepara_copia()
    {
        abre_com_paciente();
        EXPECT_TRUE(testsupport::write_file(em(QStringLiteral("LogoPag.bmp")), QByteArray("BM") + QByteArray(64, 'l')));
        const QString zip = tmp(QStringLiteral("cs010124.zip"));
        const maintenance::ResultadoZip r = maintenance::criar_copia_banco(pasta(), zip, 0);
        EXPECT_FALSE(r.falhou) << r.erro.toStdString();
        sql(QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) "
                           "VALUES (77, 'Depois da Copia', 1, '1990-01-01')"));
        return zip;
    }
};

TEST_F(DatabaseReplacedBesideAnotherCopy, TheCompactionIsRefusedWhileAnotherCopyHoldsTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    for (Onde onde : {Onde::MesmoProcesso, Onde::OutroProcesso}) {
        SCOPED_TRACE(nome(onde));
        {
            const auto outra = outra_copia(onde, pasta());
            ASSERT_TRUE(outra->segura());
            const auto antes = somas("before");
            PromptScript script;
            menu("mnu__utilitarios__compacta_banco_dados");
            EXPECT_EQ(somas("after"), antes);
            EXPECT_EQ(script.message_texts(), QStringList{recusa()});
            ASSERT_EQ(script.messages().size(), 1u);
            EXPECT_EQ(script.messages()[0].style, vbExclamation);
            // The program goes on with its database, the records window back.
            EXPECT_TRUE(database::main_connection_open());
            EXPECT_NE(frame_->cadastro(), nullptr);
            EXPECT_EQ(pacientes(QStringLiteral("Ana Souza")), 1);
        }
        // Alone again: compacted as before.
        const auto antes = somas("before, alone");
        PromptScript script;
        menu("mnu__utilitarios__compacta_banco_dados");
        EXPECT_EQ(script.message_texts(), QStringList{QStringLiteral("Compactação do Banco de Dados ") +
                                                      database::database_file(pasta()) +
                                                      QStringLiteral(" executada com sucesso.")});
        const auto depois = somas("after, alone");
        const QString banco = QString::fromLatin1(database::kArquivoBanco);
        ASSERT_EQ(depois.count(banco), 1u);
        EXPECT_NE(depois.at(banco), antes.at(banco));
        EXPECT_EQ(pacientes(QStringLiteral("Ana Souza")), 1);
    }
    // The folder is shared again: another copy starts beside this one.
    EXPECT_TRUE(outra_copia(Onde::OutroProcesso, pasta())->segura());
}

TEST_F(DatabaseReplacedBesideAnotherCopy, TheRestoreWindowIsRefusedWhileAnotherCopyHoldsTheFolder)
{
    const QString zip = prepara_copia();
    {
        // The consultation saved first, as the menu's hand-over to the
        // window saves it: the sums then see what the restore does alone.
        PromptScript script;
        menu("mnu__cadastro__consulta_salvar");
    }
    for (Onde onde : {Onde::MesmoProcesso, Onde::OutroProcesso}) {
        SCOPED_TRACE(nome(onde));
        const auto outra = outra_copia(onde, pasta());
        ASSERT_TRUE(outra->segura());
        const auto antes = somas("before");
        const QStringList textos = restaura_pelo_menu(zip);
        EXPECT_EQ(textos, QStringList{recusa()});
        EXPECT_EQ(somas("after"), antes);
        EXPECT_TRUE(database::main_connection_open());
        EXPECT_EQ(pacientes(QStringLiteral("Depois da Copia")), 1);
        EXPECT_NE(frame_->cadastro(), nullptr);
    }
    // Alone: the archive's database takes the current one's place.
    restaura_pelo_menu(zip);
    EXPECT_EQ(pacientes(QStringLiteral("Depois da Copia")), 0);
    EXPECT_EQ(pacientes(QStringLiteral("Ana Souza")), 1);
    EXPECT_TRUE(outra_copia(Onde::OutroProcesso, pasta())->segura());
}

// A copy that starts on the folder after the restore window has checked it,
// while the operator answers its questions: the exchange itself is refused,
// the staged copy goes and every file stays as it was.
TEST_F(DatabaseReplacedBesideAnotherCopy, TheExchangeOfARestoreIsRefusedWhenAnotherCopyStartedMeanwhile)
{
    const QString zip = prepara_copia();
    const auto antes = somas("before");
    maintenance::AnaliseCopia analise = maintenance::analisar_copia_banco(zip, pasta(), QTime(10, 20, 30));
    ASSERT_EQ(analise.situacao, maintenance::AnaliseCopia::Valida) << analise.erro.toStdString();
    const auto outra = outra_copia(Onde::OutroProcesso, pasta());
    ASSERT_TRUE(outra->segura());
    QString erro;
    bool anterior = false;
    bool outra_copia_na_pasta = false;
    EXPECT_FALSE(maintenance::concluir_restauracao(analise, pasta(), &erro, &anterior, &outra_copia_na_pasta));
    EXPECT_TRUE(outra_copia_na_pasta);
    EXPECT_TRUE(anterior);
    EXPECT_EQ(erro, recusa());
    EXPECT_EQ(somas("after"), antes);
    EXPECT_TRUE(database::main_connection_open());
    EXPECT_EQ(pacientes(QStringLiteral("Depois da Copia")), 1);
}

// The demonstration archive the first start restores by itself: refused
// beside another copy as the window's restore is, taken alone.
TEST_F(DatabaseReplacedBesideAnotherCopy, TheDemonstrationRestoreIsRefusedWhileAnotherCopyHoldsTheFolder)
{
    const QString zip = prepara_copia();
    {
        const auto outra = outra_copia(Onde::OutroProcesso, pasta());
        ASSERT_TRUE(outra->segura());
        const auto antes = somas("before");
        PromptScript script;
        EXPECT_FALSE(maintenance::gfun__restaurar_demo(zip));
        EXPECT_EQ(script.message_texts(), QStringList{recusa()});
        EXPECT_EQ(somas("after"), antes);
        EXPECT_EQ(pacientes(QStringLiteral("Depois da Copia")), 1);
    }
    PromptScript script;
    EXPECT_TRUE(maintenance::gfun__restaurar_demo(zip)) << script.message_texts().join('|').toStdString();
    EXPECT_EQ(pacientes(QStringLiteral("Depois da Copia")), 0);
}

} // namespace
