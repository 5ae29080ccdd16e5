// A copy of the program started on a data folder while another copy holds
// it alone to put a new database in place (a compaction, a restore, in
// another session or on another workstation): the start waits for its hold
// before it opens the database, and then works on the file that job left,
// not on the one it replaced; a first start, before it looks for the
// database it would make there. And the hold of a running copy follows its
// connection: pointed at another folder in the data-folder window, the copy
// holds the new folder and lets the old one go.
#include "app/trava_pasta_dados.h"
#include "app_fixture.h"
#include "outra_copia.h"

#include "config/config.h"
#include "database/database.h"
#include "maintenance/copia_banco.h"
#include "maintenance/frm__22_procurar_bd.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "records/frm__22_cadastro.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

QByteArray nome_local(const QString& caminho) { return QFile::encodeName(caminho); }

// How /proc/locks names the file at `caminho` (" dev:dev:inode "), "" when
// it cannot be read.
QByteArray nome_em_proc_locks(const QString& caminho)
{
    struct stat st {};
    if (::stat(nome_local(caminho).constData(), &st) != 0)
        return {};
    return QStringLiteral(" %1:%2:%3 ")
        .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
        .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
        .arg(quint64(st.st_ino))
        .toLatin1();
}

// Whether a line of the system's lock table `tabela` (`n` bytes) names the
// file `nome` and, with `so_esperas`, is a request still waiting ("->").
bool tabela_nomeia(const char* tabela, size_t n, const char* nome, bool so_esperas)
{
    const size_t tamanho = std::strlen(nome);
    size_t inicio = 0;
    while (inicio < n) {
        size_t fim = inicio;
        while (fim < n && tabela[fim] != '\n')
            ++fim;
        bool espera = false, arquivo = false;
        for (size_t i = inicio; i + 1 < fim; ++i) {
            if (tabela[i] == '-' && tabela[i + 1] == '>')
                espera = true;
            if (i + tamanho <= fim && std::memcmp(tabela + i, nome, tamanho) == 0)
                arquivo = true;
        }
        if (arquivo && (espera || !so_esperas))
            return true;
        inicio = fim + 1;
    }
    return false;
}

// Reads /proc/locks into `buffer` (at most `capacidade` bytes) with calls
// that are safe after a fork; the bytes read, -1 when it cannot be read.
ssize_t le_tabela_de_travas(char* buffer, size_t capacidade)
{
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t n = 0;
    for (;;) {
        if (n == capacidade)
            break;
        const ssize_t r = ::read(fd, buffer + n, capacidade - n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        n += size_t(r);
    }
    ::close(fd);
    return ssize_t(n);
}

// Opens the lock file `arquivo` and takes it (F_RDLCK or F_WRLCK) at once,
// never waiting, with calls that are safe after a fork: the open file, -1
// when it cannot be opened, -2 when another holder keeps it from this one.
constexpr int kSemArquivo = -1;
constexpr int kSegura = -2;
int trava_sem_esperar(const char* arquivo, short tipo)
{
    const int fd = ::open(arquivo, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return kSemArquivo;
    struct flock f {};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &f) == 0)
        return fd;
    ::close(fd);
    return kSegura;
}

bool le_byte(int fd, char* c)
{
    ssize_t n;
    do
        n = ::read(fd, c, 1);
    while (n < 0 && errno == EINTR);
    return n == 1;
}

// How the other copy's job puts its file in the database's place: over
// the file there (the compaction, the restore), or only into the place the
// old file left (the conversion, whose rename never replaces a file it
// finds: a database another copy made there meanwhile stays, and the job
// fails).
enum class Troca { SobreOArquivo, SoNoLugarVazio };

// Another copy's compaction of the folder, in a process of its own: it
// holds the folder alone (as the compaction does) and, as soon as a copy
// starting on the folder waits for its hold, renames the compacted file
// `compactado` over the folder's database (or, with SoNoLugarVazio, into
// the database's empty place) and lets the folder go.
class CompactacaoEmOutroProcesso {
public:
    CompactacaoEmOutroProcesso(const QString& pasta, const QString& compactado, Troca troca = Troca::SobreOArquivo)
    {
        const QString caminho_trava = QDir(pasta).filePath(QLatin1String(TravaPastaDados::kArquivo));
        const QByteArray trava = nome_local(caminho_trava);
        const QByteArray banco = nome_local(database::database_file(pasta));
        const QByteArray origem = nome_local(compactado);
        const QByteArray nome = nome_em_proc_locks(caminho_trava);
        QByteArray tabela(1 << 22, '\0');
        int aviso[2];
        int fim[2];
        if (nome.isEmpty() || ::pipe2(aviso, O_CLOEXEC) != 0)
            return;
        if (::pipe2(fim, O_CLOEXEC) != 0) {
            ::close(aviso[0]);
            ::close(aviso[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // The child: only calls that are safe after a fork.
            ::close(aviso[0]);
            ::close(fim[1]);
            const int fd = trava_sem_esperar(trava.constData(), F_WRLCK);
            const bool sozinha = fd >= 0;
            char sinal = sozinha ? 'S' : 'N';
            if (::write(aviso[1], &sinal, 1) != 1 || !sozinha)
                ::_exit(2);
            // The start is watched for in the system's lock table; the
            // bound only keeps a start that never asks from waiting on.
            sinal = 'T';
            for (int vez = 0; vez < 6000; ++vez) {
                const ssize_t n = le_tabela_de_travas(tabela.data(), size_t(tabela.size()));
                if (n > 0 && tabela_nomeia(tabela.constData(), size_t(n), nome.constData(), true)) {
                    if (troca == Troca::SobreOArquivo)
                        sinal = ::rename(origem.constData(), banco.constData()) == 0 ? 'R' : 'F';
                    else
                        sinal = ::link(origem.constData(), banco.constData()) == 0 &&
                                        ::unlink(origem.constData()) == 0
                                    ? 'R'
                                    : 'F';
                    break;
                }
                struct pollfd p {fim[0], POLLIN, 0};
                if (::poll(&p, 1, 5) > 0)
                    ::_exit(3);  // the test ended first
            }
            // Said before the folder is let go: the waiting start reads it on its return.
            if (::write(aviso[1], &sinal, 1) != 1)
                ::_exit(2);
            ::close(fd);
            char c;
            while (::read(fim[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(aviso[1]);
        ::close(fim[0]);
        fim_ = fim[1];
        if (pid_ < 0) {
            ::close(aviso[0]);
            return;
        }
        aviso_ = aviso[0];
        char sinal = 'N';
        sozinha_ = le_byte(aviso_, &sinal) && sinal == 'S';
    }
    ~CompactacaoEmOutroProcesso()
    {
        if (fim_ >= 0)
            ::close(fim_);
        if (aviso_ >= 0)
            ::close(aviso_);
        if (pid_ > 0) {
            int estado = 0;
            while (::waitpid(pid_, &estado, 0) < 0 && errno == EINTR) {
            }
        }
    }
    bool sozinha() const { return sozinha_; }
    // What it had done by the time the start came back: 'R' it saw the start
    // wait and put the compacted file in place; 'T' it saw no start wait;
    // 'F' the rename failed; '-' nothing yet: the start did not wait for it.
    char desfecho() const
    {
        struct pollfd p {aviso_, POLLIN, 0};
        char c = '-';
        if (aviso_ >= 0 && ::poll(&p, 1, 0) > 0 && !le_byte(aviso_, &c))
            c = '-';
        return c;
    }

private:
    pid_t pid_ = -1;
    int aviso_ = -1;
    int fim_ = -1;
    bool sozinha_ = false;
};

// Whether the system's lock table names the lock file of `pasta`, which
// someone holds. The table is read a page at a time, and a line can be
// skipped when another program of the machine locks meanwhile: one read
// that misses the hold does not tell a system that never names it.
bool tabela_nomeia_a_trava(const QString& pasta)
{
    QByteArray tabela(1 << 22, '\0');
    const QByteArray nome = nome_em_proc_locks(QDir(pasta).filePath(QLatin1String(TravaPastaDados::kArquivo)));
    for (int vez = 0; vez < 50; ++vez) {
        const ssize_t n = le_tabela_de_travas(tabela.data(), size_t(tabela.size()));
        if (n < 0)
            return false;
        if (tabela_nomeia(tabela.constData(), size_t(n), nome.constData(), false))
            return true;
    }
    return false;
}

// What a copy in another process finds on trying to take `pasta` alone
// now, never waiting.
enum class Tentativa { Sozinha, Segura, SemArquivoDeTrava };

const char* nome(Tentativa t)
{
    return t == Tentativa::Sozinha ? "alone" : t == Tentativa::Segura ? "held by another" : "no lock file";
}
void PrintTo(Tentativa t, std::ostream* os) { *os << nome(t); }

Tentativa outro_processo_tenta_sozinha(const QString& pasta)
{
    const QByteArray trava = nome_local(QDir(pasta).filePath(QLatin1String(TravaPastaDados::kArquivo)));
    const pid_t filho = ::fork();
    if (filho == 0) {
        const int fd = trava_sem_esperar(trava.constData(), F_WRLCK);
        ::_exit(fd >= 0 ? 0 : fd == kSegura ? 1 : 2);
    }
    int estado = 0;
    while (filho > 0 && ::waitpid(filho, &estado, 0) < 0 && errno == EINTR) {
    }
    const int saida = filho > 0 && WIFEXITED(estado) ? WEXITSTATUS(estado) : 2;
    return saida == 0 ? Tentativa::Sozinha : saida == 1 ? Tentativa::Segura : Tentativa::SemArquivoDeTrava;
}

// A start on the data folder `dados` while another copy works there.
class StartBesideAnotherCopysJob : public FrameFixture {
protected:
    QString dados() const { return tmp(QStringLiteral("dados")); }

    QLineEdit* diagnostico() const
    {
        return frame_->cadastro() ? frame_->cadastro()->findChild<QLineEdit*>(QStringLiteral("txt__diagnostico"))
                                  : nullptr;
    }

    // The operator types `texto` as the diagnosis of Ana Souza's consultation
    // and saves it from the records menu.
    void salva_diagnostico(const QString& texto)
    {
        QLineEdit* campo = diagnostico();
        ASSERT_NE(campo, nullptr);
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        menu("mnu__cadastro__consulta_salvar");
    }

    // The diagnosis stored for that consultation in the file now at the
    // database's path of `pasta`, read through a connection of its own.
    QString diagnostico_no_arquivo(const QString& pasta) const
    {
        return consulta(database::database_file(pasta),
                        QStringLiteral("SELECT Diagnostico FROM Consulta_Historicos WHERE id_indice_consulta = 1"))
            .toString();
    }

    // The started frame's records window shown, Ana Souza chosen, a
    // diagnosis typed and saved without a message: it is in the file that
    // now stands at the database's path.
    void salva_no_arquivo_do_caminho()
    {
        frame_->MDIForm_Activate();
        ASSERT_NE(frame_->cadastro(), nullptr);
        frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
        PromptScript ao_salvar;
        ASSERT_NO_FATAL_FAILURE(salva_diagnostico(QStringLiteral("Perda leve")));
        EXPECT_TRUE(ao_salvar.message_texts().isEmpty()) << ao_salvar.message_texts().join('|').toStdString();
        EXPECT_EQ(diagnostico_no_arquivo(dados()), QStringLiteral("Perda leve"));
    }

    // Ana Souza and her consultation, in the database file `banco`.
    void grava_ana_souza(const QString& banco) const
    {
        executa(banco, QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, nascimento) "
                                      "VALUES (1, 'Ana Souza', 2, '1980-05-10')"));
        executa(banco, QStringLiteral("INSERT INTO consulta (id_indice_consulta, id_consulta, id_paciente, data) "
                                      "VALUES (1, 1, 1, '2024-03-01')"));
    }
};

class StartBesideACompaction : public StartBesideAnotherCopysJob {
protected:
    void SetUp() override
    {
        StartBesideAnotherCopysJob::SetUp();
        QDir().mkpath(dados());
        ASSERT_TRUE(database::create_installed_database(database::database_file(dados())));
        grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, dados());
    }
};

TEST_F(StartBesideACompaction, AStartDuringACompactionSavesIntoTheCompactedDatabase)
{
    // Ana Souza and her consultation, in the database and in the compacted
    // copy the other copy is about to put in its place (a file of its own).
    const QString banco = database::database_file(dados());
    grava_ana_souza(banco);
    const QString compactado = QDir(dados()).filePath(QStringLiteral("compactado.tmp"));
    ASSERT_TRUE(QFile::copy(banco, compactado));
    // The lock file of a folder some copy has held before.
    { TravaPastaDados antes(dados()); }
    struct stat novo {};
    ASSERT_EQ(::stat(nome_local(compactado).constData(), &novo), 0);

    CompactacaoEmOutroProcesso outra(dados(), compactado);
    ASSERT_TRUE(outra.sozinha());
    if (!tabela_nomeia_a_trava(dados()))
        GTEST_SKIP() << "this system's /proc/locks does not name the folder's lock file";

    // The start waits for the folder; the compaction puts its file in place
    // and lets go; the start goes on.
    PromptScript script;
    frame_ = std::make_unique<mdi__22_potencial>(opcoes());
    ASSERT_TRUE(frame_->iniciar());
    EXPECT_EQ(outra.desfecho(), 'R') << "R: the start waited for the hold and the compacted file was put in place";
    struct stat no_caminho {};
    ASSERT_EQ(::stat(nome_local(banco).constData(), &no_caminho), 0);
    EXPECT_EQ(no_caminho.st_ino, novo.st_ino);
    ASSERT_NO_FATAL_FAILURE(salva_no_arquivo_do_caminho());
}

// The database moved to another folder while the program runs: the
// compaction finds it gone, the data-folder window points the program at
// the new folder, and the hold goes with it.
TEST_F(StartBesideACompaction, TheHoldMovesWithTheFolderChosenInTheDataFolderWindow)
{
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    EXPECT_EQ(outro_processo_tenta_sozinha(dados()), Tentativa::Segura);

    const QString nova = tmp(QStringLiteral("servidor/dados"));
    QDir().mkpath(nova);
    ASSERT_TRUE(QFile::rename(database::database_file(dados()), database::database_file(nova)));

    PromptScript script;
    int janelas = 0;
    script.on_modal([&](QDialog* d) {
        auto* janela = qobject_cast<maintenance::frm__22_procurar_bd*>(d);
        EXPECT_NE(janela, nullptr);
        if (!janela)
            return int(QDialog::Rejected);
        ++janelas;
        janela->show();
        janela->mostrar_pasta(nova);
        EXPECT_TRUE(janela->cmd__gravar->isEnabled());
        QTest::mouseClick(janela->cmd__gravar, Qt::LeftButton);
        return janela->result();
    });
    menu("mnu__utilitarios__compacta_banco_dados");
    EXPECT_EQ(janelas, 1);
    EXPECT_TRUE(script.message_texts().contains(LoadResString(6850)));
    ASSERT_TRUE(database::main_connection_open());
    EXPECT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(nova));

    // This copy holds the new folder; the old one is free for a copy alone.
    EXPECT_EQ(outro_processo_tenta_sozinha(nova), Tentativa::Segura);
    EXPECT_EQ(outro_processo_tenta_sozinha(dados()), Tentativa::Sozinha);
    {
        TravaPastaDados segunda(nova, false);
        EXPECT_FALSE(segunda.mantida()) << "a second copy took alone the folder this copy works on";
    }

    // And it works on the database there.
    ASSERT_NE(frame_->cadastro(), nullptr);
    frame_->cadastro()->dtc__lista_pacientes_definir(QStringLiteral("Ana Souza"));
    salva_diagnostico(QStringLiteral("Normal"));
    EXPECT_EQ(diagnostico_no_arquivo(nova), QStringLiteral("Normal"));
}

// A restore into a data folder other than the one this copy holds (the
// data folder named anew while the program runs): the job holds that folder
// alone, and its connection to the restored database takes that hold over
// instead of waiting for it; once done, this copy holds the folder it now
// works on, shared, and has let the old one go.
TEST_F(StartBesideACompaction, ARestoreIntoAnotherFolderEndsHoldingThatFolder)
{
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    const QString outra = tmp(QStringLiteral("estacao/dados"));
    QDir().mkpath(outra);
    ASSERT_TRUE(database::create_installed_database(database::database_file(outra)));
    ASSERT_TRUE(testsupport::write_file(QDir(outra).filePath(QStringLiteral("LogoPag.bmp")),
                                        QByteArray("BM") + QByteArray(64, 'l')));
    const QString zip = tmp(QStringLiteral("cs010124.zip"));
    const maintenance::ResultadoZip copia = maintenance::criar_copia_banco(outra, zip, 0);
    ASSERT_FALSE(copia.falhou) << copia.erro.toStdString();
    executa(database::database_file(outra), QStringLiteral("INSERT INTO paciente (id_paciente, nome, id_Sexo, "
                                                           "nascimento) VALUES (77, 'Depois da Copia', 1, '1990-01-01')"));
    g_ini.str_path_banco_dados = outra;

    const QStringList textos = restaura_pelo_menu(zip);
    EXPECT_FALSE(textos.contains(database::texto_outra_copia(outra))) << textos.join('|').toStdString();
    ASSERT_TRUE(database::main_connection_open());
    EXPECT_EQ(consulta(database::database_file(outra), QStringLiteral("SELECT count(*) FROM paciente WHERE "
                                                                      "id_paciente = 77")).toInt(), 0);
    EXPECT_EQ(outro_processo_tenta_sozinha(outra), Tentativa::Segura);
    EXPECT_EQ(outro_processo_tenta_sozinha(dados()), Tentativa::Sozinha);
}

// The first start of a copy (the settings name no data folder yet) on the
// default data folder while another copy works there: the folder is held
// before its database is looked for, and a database is made only while this
// copy holds the folder alone.
class FirstStartBesideAnotherCopy : public StartBesideAnotherCopysJob {
protected:
    QString banco() const { return database::database_file(dados()); }

    void SetUp() override
    {
        StartBesideAnotherCopysJob::SetUp();
        QDir().mkpath(dados());
        // The lock file of a folder some copy has held before.
        { TravaPastaDados antes(dados()); }
    }

    opcoes_inicio primeiro_inicio()
    {
        opcoes_inicio o = opcoes();
        o.pasta_dados_padrao = dados();
        return o;
    }
};

// Another copy converts the folder's old database: it has kept the old file
// under its new name and gives the new database the old one's name (a
// rename that never replaces a file it finds) as soon as the start waits.
// The start waits, makes no database of its own in that place, and works on
// the converted one.
TEST_F(FirstStartBesideAnotherCopy, AFirstStartDuringAnotherCopysConversionWorksOnTheConvertedDatabase)
{
    const QString novo = banco() + QStringLiteral(".novo.tmp");
    ASSERT_TRUE(database::create_installed_database(novo));
    grava_ana_souza(novo);
    const QString guardado = QDir(dados()).filePath(QStringLiteral("QUORVEL_ACCESS.MDB"));
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, 'j');
    ASSERT_TRUE(testsupport::write_file(guardado, jet));
    struct stat convertido {};
    ASSERT_EQ(::stat(nome_local(novo).constData(), &convertido), 0);

    CompactacaoEmOutroProcesso outra(dados(), novo, Troca::SoNoLugarVazio);
    ASSERT_TRUE(outra.sozinha());
    if (!tabela_nomeia_a_trava(dados()))
        GTEST_SKIP() << "this system's /proc/locks does not name the folder's lock file";

    PromptScript script;
    frame_ = std::make_unique<mdi__22_potencial>(primeiro_inicio());
    ASSERT_TRUE(frame_->iniciar()) << outras_copias::ditos_do_inicio(script).join('|').toStdString();
    EXPECT_EQ(outra.desfecho(), 'R') << "R: the start waited and the converted database took its place; "
                                        "F: a database stood in its place already";
    EXPECT_TRUE(outras_copias::ditos_do_inicio(script).isEmpty()) << outras_copias::ditos_do_inicio(script).join('|').toStdString();
    struct stat no_caminho {};
    ASSERT_EQ(::stat(nome_local(banco()).constData(), &no_caminho), 0);
    EXPECT_EQ(no_caminho.st_ino, convertido.st_ino);
    EXPECT_EQ(testsupport::read_file(guardado), jet);
    EXPECT_EQ(QDir::cleanPath(ini(secao::PATH, chave::PATH_BANCO_DADOS)), QDir::cleanPath(dados()));

    ASSERT_NO_FATAL_FAILURE(salva_no_arquivo_do_caminho());
}

// Another copy holds the default folder, whose database is not there: the
// first start makes none under it, and asks for the database as for any
// missing one (Cancelar ends it). Alone, a first start makes it as before.
TEST_F(FirstStartBesideAnotherCopy, AFirstStartMakesNoDatabaseUnderAnotherCopyAndMakesItAlone)
{
    const auto cancela = cancela_janela_pasta_dados;
    {
        const outras_copias::OutraCopiaEmOutroProcesso outra(dados());
        ASSERT_TRUE(outra.segura());
        const auto antes = testsupport::somas_da_pasta(dados(), "before");
        PromptScript script;
        script.on_modal(cancela);
        frame_ = std::make_unique<mdi__22_potencial>(primeiro_inicio());
        EXPECT_FALSE(frame_->iniciar());
        EXPECT_EQ(outras_copias::ditos_do_inicio(script), QStringList{LoadResString(6850)});
        EXPECT_FALSE(QFileInfo::exists(banco()));
        EXPECT_EQ(testsupport::somas_da_pasta(dados(), "after"), antes);
        frame_.reset();
    }
    PromptScript script;
    script.on_modal(cancela);
    frame_ = std::make_unique<mdi__22_potencial>(primeiro_inicio());
    ASSERT_TRUE(frame_->iniciar()) << outras_copias::ditos_do_inicio(script).join('|').toStdString();
    EXPECT_TRUE(outras_copias::ditos_do_inicio(script).isEmpty()) << outras_copias::ditos_do_inicio(script).join('|').toStdString();
    EXPECT_EQ(consulta(banco(), QStringLiteral("SELECT count(*) FROM Tipo_Exame")).toInt(), 10);
    EXPECT_EQ(outro_processo_tenta_sozinha(dados()), Tentativa::Segura);
}

} // namespace
