// Utilitários › Compactar Banco de Dados and the database restore window
// while another copy of the program works on the same data folder (another
// session, another workstation): that copy holds the folder as every
// running copy does, and neither job may put another file in the database's
// place under it. Refused, with the reason, every file of the data folder
// byte for byte as it was; alone, both run as before. On a folder the
// administrator shares with the clinic's users, the other copy is another
// Unix user's: both hold the folder, and what the jobs make keeps the
// group's access.
#include "app/trava_pasta_dados.h"
#include "app_fixture.h"
#include "outra_copia.h"
#include "pasta_de_dois_usuarios.h"
#include "common/limites_processo.h"

#include "config/config.h"

#include "database/database.h"
#include "maintenance/copia_banco.h"
#include "jet_escritor.h"
#include "maintenance/janela_copia.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTime>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <utility>
#include <vector>

#include <linux/kcmp.h>

using namespace platform;
using namespace outras_copias;
using namespace dois_usuarios;

namespace {

// The refusal of a job that would put another file in the database's place
// beside a copy that holds `pasta`, as the operator reads it.
QString recusa_outra_copia(const QString& pasta)
{
    return QStringLiteral("Outra cópia do programa está usando a pasta de dados ") + pasta +
           QStringLiteral(" (em outra sessão ou em outro computador). Feche todas as outras cópias e tente "
                          "novamente. Nenhum arquivo foi alterado.");
}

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
    QString recusa() const { return recusa_outra_copia(pasta()); }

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


// An old database of this program, as a Jet file of an earlier version
// holds it: Ana Souza and her consultation of 2024-03-01.
QByteArray banco_antigo()
{
    using jetesc::tipo;
    return jetesc::escreve({
        {QStringLiteral("paciente"),
         {{QStringLiteral("id_paciente"), tipo::inteiro_longo},
          {QStringLiteral("nome"), tipo::texto},
          {QStringLiteral("nascimento"), tipo::data}},
         {{1, QStringLiteral("Ana Souza"), QDate(1980, 5, 10)}}},
        {QStringLiteral("consulta"),
         {{QStringLiteral("id_indice_consulta"), tipo::inteiro_longo},
          {QStringLiteral("id_consulta"), tipo::inteiro_longo},
          {QStringLiteral("id_paciente"), tipo::inteiro_longo},
          {QStringLiteral("data"), tipo::data}},
         {{1, 1, 1, QDate(2024, 3, 1)}}},
        {QStringLiteral("Configuracao_Exame"),
         {{QStringLiteral("Id_Configuracao_Exame"), tipo::inteiro_longo},
          {QStringLiteral("Str_Tipo_Exame"), tipo::texto}},
         {{1, QStringLiteral("BERA")}}},
    });
}

// The start's refusal to convert the old database `banco` beside a copy
// that holds its folder, or that this copy cannot hold (`motivo`, the
// refusal of the folder's hold), as the operator reads it.
QString recusa_da_conversao(const QString& banco, const QString& motivo)
{
    return QDir::toNativeSeparators(banco) +
           QStringLiteral("\nEste banco de dados é de uma instalação antiga (formato Microsoft Access) e não pode ser "
                          "convertido agora: a conversão substitui o arquivo e só é feita quando esta cópia do "
                          "programa tem a pasta de dados só para si.\n") +
           motivo;
}

// A start on a data folder whose database is still the Jet file of an
// earlier version, which the start offers to convert: the conversion puts
// a new file in the old one's place, and so runs only while this copy
// holds the folder alone.
class ConversionAtTheStartBesideAnotherCopy : public FrameFixture {
protected:
    QString dados() const { return tmp(QStringLiteral("dados")); }
    QString banco() const { return database::database_file(dados()); }

    void SetUp() override
    {
        FrameFixture::SetUp();
        QDir().mkpath(dados());
        jet_ = banco_antigo();
        ASSERT_FALSE(jet_.isEmpty()) << "the public Jet fixture is missing";
        ASSERT_TRUE(testsupport::write_file(banco(), jet_));
        // The lock file of a folder some copy has held before.
        { TravaPastaDados antes(dados()); }
        grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, dados());
    }

    QByteArray jet_;
};

TEST_F(ConversionAtTheStartBesideAnotherCopy, TheOldDatabaseIsConvertedOnlyWhileNoOtherCopyHoldsTheFolder)
{
    for (Onde onde : {Onde::MesmoProcesso, Onde::OutroProcesso}) {
        SCOPED_TRACE(nome(onde));
        const auto outra = outra_copia(onde, dados());
        ASSERT_TRUE(outra->segura());
        const auto antes = testsupport::somas_da_pasta(dados(), "before");
        PromptScript script;
        // The device data's report, then, were it offered, the operator
        // would convert the database.
        script.answer_msgbox(vbOK).answer_msgbox(vbYes);
        frame_ = std::make_unique<mdi__22_potencial>(opcoes());
        EXPECT_FALSE(frame_->iniciar());
        EXPECT_EQ(ditos_do_inicio(script), QStringList{recusa_da_conversao(banco(), recusa_outra_copia(dados()))});
        ASSERT_FALSE(script.messages().empty());
        EXPECT_EQ(script.messages().back().style, vbExclamation);
        EXPECT_EQ(testsupport::somas_da_pasta(dados(), "after"), antes);
        EXPECT_FALSE(database::main_connection_open());
        frame_.reset();
    }

    // Alone: offered and converted as before, the old file kept byte for
    // byte under its new name.
    PromptScript script;
    script.answer_msgbox(vbOK).answer_msgbox(vbYes);
    frame_ = std::make_unique<mdi__22_potencial>(opcoes());
    ASSERT_TRUE(frame_->iniciar()) << ditos_do_inicio(script).join('|').toStdString();
    const QString guardado = QDir(dados()).filePath(QStringLiteral("QUORVEL_ACCESS.MDB"));
    EXPECT_EQ(ditos_do_inicio(script),
              (QStringList{QDir::toNativeSeparators(banco()) + QLatin1Char('\n') + LoadResString(17102),
                           LoadResString(17105) + QDir::toNativeSeparators(guardado)}));
    EXPECT_EQ(testsupport::read_file(guardado), jet_);
    EXPECT_EQ(consulta(banco(), QStringLiteral("SELECT nome FROM paciente WHERE id_paciente = 1")).toString(),
              QStringLiteral("Ana Souza"));
    // Converted, the folder is shared again: another copy starts beside this one.
    EXPECT_TRUE(outra_copia(Onde::OutroProcesso, dados())->segura());
}

// The open files that hold a lock on `arquivo`, in this process and in the
// processes `outros`, each open counted once however many processes share
// it (a forked child shares its parent's opens): one per copy that holds
// the folder, a waiter's request aside. Read from each process's fdinfo,
// which only that process's opens and locks change: the system's lock
// table (/proc/locks) is read a page at a time, and repeats or skips a line
// when any other program of the machine takes or lets go a lock meanwhile.
// -1 when it cannot be told.
int travas_no_arquivo(const QString& arquivo, const std::vector<pid_t>& outros = {})
{
    struct stat st {};
    if (::stat(QFile::encodeName(arquivo).constData(), &st) != 0)
        return -1;
    const QByteArray chave = QStringLiteral(" %1:%2:%3 ")
                                 .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                                 .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                                 .arg(quint64(st.st_ino))
                                 .toLatin1();
    std::vector<pid_t> processos{::getpid()};
    processos.insert(processos.end(), outros.begin(), outros.end());
    std::vector<std::pair<pid_t, int>> abertos;
    for (const pid_t pid : processos) {
        const QDir fdinfo(QStringLiteral("/proc/%1/fdinfo").arg(pid));
        if (!fdinfo.exists())
            return -1;
        for (const QString& fd : fdinfo.entryList(QDir::Files)) {
            QFile info(fdinfo.filePath(fd));
            if (!info.open(QIODevice::ReadOnly))
                continue;  // closed meanwhile
            bool trava = false;
            for (const QByteArray& linha : info.readAll().split('\n'))
                trava = trava || (linha.startsWith("lock:") && linha.contains("OFDLCK") && !linha.contains("->") &&
                                  linha.contains(chave));
            if (!trava)
                continue;
            bool mesma = false;
            for (const auto& [outro_pid, outro_fd] : abertos) {
                const long r = ::syscall(SYS_kcmp, pid, outro_pid, KCMP_FILE, fd.toInt(), outro_fd);
                if (r < 0)
                    return -1;
                mesma = mesma || r == 0;
            }
            if (!mesma)
                abertos.emplace_back(pid, fd.toInt());
        }
    }
    return int(abertos.size());
}

// Two Unix users of the clinic on one shared data folder: this process, as
// an ordinary user does (file modes enforced), and a second user's copy in
// a process of its own under another uid, of the folder's group.
class DataFolderOfTwoUsers : public DoisUsuariosNaPasta<DatabaseReplacedBesideAnotherCopy> {
protected:
    QString trava() const { return em_dados(QLatin1String(TravaPastaDados::kArquivo)); }
    QString laudos() const { return em_dados(QStringLiteral("laudos")); }

    // The lock file of the folder another user's, the owner's alone (as an
    // earlier version made it).
    void trava_do_outro_usuario() const
    {
        const QByteArray nome = QFile::encodeName(trava());
        const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        ASSERT_EQ(::chown(nome.constData(), usuario_.uid, usuario_.gid), 0);
    }
    // The refusal of a job that needs `pasta` alone by a copy that cannot
    // hold it, its lock file being that other user's.
    static QString recusa_sem_trava_em(const QString& pasta)
    {
        const QString motivo = QString::fromLocal8Bit(std::strerror(EACCES));
        return QStringLiteral("Esta cópia do programa não consegue reservar a pasta de dados ") + pasta +
               QStringLiteral(": o arquivo de controle quorvel.lock dessa pasta não pode ser aberto para gravação "
                              "por este usuário (") +
               motivo +
               QStringLiteral("). Peça ao administrador que dê ao grupo dos usuários da pasta acesso de leitura e "
                              "gravação a esse arquivo e tente novamente. Nenhum arquivo foi alterado.");
    }
};

TEST_F(DataFolderOfTwoUsers, BothHoldTheFolderAndTheDatabaseKeepsTheGroupsAccessThroughEveryJob)
{
    // The report folder as the administrator made it, and a new database
    // the program made in the folder.
    ASSERT_EQ(::mkdir(QFile::encodeName(laudos()).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(laudos()).constData(), 02775), 0);
    ASSERT_TRUE(database::create_installed_database(banco()));
    do_grupo(banco(), "the new database");

    const QString zip = prepara_copia();
    ASSERT_EQ(QDir::cleanPath(pasta()), QDir::cleanPath(dados()));
    // This user's copy made the lock file: the group's too. The report
    // folder keeps the administrator's mode, and the other user files there.
    do_grupo(trava(), "the lock file");
    EXPECT_EQ(modo(laudos()), 02775u) << std::oct << modo(laudos());
    EXPECT_TRUE(outro_arquiva_em(laudos()));

    {
        // The other user's copy holds the folder beside this one's.
        const OutraCopiaEmOutroProcesso outra(pasta(), &usuario_);
        EXPECT_TRUE(outra.segura());
        EXPECT_EQ(travas_no_arquivo(trava(), {outra.pid()}), 2);
        const auto antes = somas("before");
        PromptScript script;
        menu("mnu__utilitarios__compacta_banco_dados");
        EXPECT_EQ(script.message_texts(), QStringList{recusa()});
        EXPECT_EQ(somas("after"), antes);
        EXPECT_EQ(pacientes(QStringLiteral("Ana Souza")), 1);
    }
    EXPECT_EQ(travas_no_arquivo(trava()), 1);

    // Alone: compacted, and the database is still the group's.
    {
        PromptScript script;
        menu("mnu__utilitarios__compacta_banco_dados");
        EXPECT_EQ(script.message_texts(), QStringList{QStringLiteral("Compactação do Banco de Dados ") + banco() +
                                                      QStringLiteral(" executada com sucesso.")});
    }
    do_grupo(banco(), "the compacted database");
    EXPECT_EQ(pacientes(QStringLiteral("Ana Souza")), 1);

    // Restored: the archive's database in place, the group's too.
    restaura_pelo_menu(zip);
    EXPECT_EQ(pacientes(QStringLiteral("Depois da Copia")), 0);
    EXPECT_EQ(pacientes(QStringLiteral("Ana Souza")), 1);
    do_grupo(banco(), "the restored database");
    EXPECT_EQ(modo(laudos()), 02775u) << std::oct << modo(laudos());
    EXPECT_TRUE(outro_arquiva_em(laudos()));
    EXPECT_TRUE(outra_copia(Onde::OutroProcesso, pasta())->segura());
}

// The lock file of the shared folder is another user's, the owner's alone
// (as an earlier version made it): this copy runs, holds nothing and sweeps
// nothing, and the jobs that need the folder alone refuse with that reason.
TEST_F(DataFolderOfTwoUsers, ACopyThatCannotHoldTheFolderRefusesTheJobsNamingWhyAndSweepsNothing)
{
    ASSERT_NO_FATAL_FAILURE(trava_do_outro_usuario());
    // A backup's work folder a killed run left: only a copy that holds the
    // folder alone may sweep it.
    const QString resto =
        QDir(dados()).filePath(QString::fromLatin1(maintenance::kModeloPastaCopia).replace("XXXXXX", "aB3dE9"));
    ASSERT_TRUE(testsupport::write_file(resto + QStringLiteral("/QUORVEL.MDB"), "copia em andamento"));
    ASSERT_TRUE(database::create_installed_database(banco()));

    const QString zip = prepara_copia();
    ASSERT_EQ(QDir::cleanPath(pasta()), QDir::cleanPath(dados()));
    EXPECT_TRUE(QFileInfo::exists(resto + QStringLiteral("/QUORVEL.MDB")));
    EXPECT_EQ(modo(trava()), 0600u);
    EXPECT_EQ(dono(trava()), usuario_.uid);
    EXPECT_EQ(travas_no_arquivo(trava()), 0);

    const QString recusa_sem_trava = recusa_sem_trava_em(pasta());
    {
        SCOPED_TRACE("the compaction");
        const auto antes = somas("before the compaction");
        PromptScript script;
        menu("mnu__utilitarios__compacta_banco_dados");
        EXPECT_EQ(script.message_texts(), QStringList{recusa_sem_trava});
        EXPECT_EQ(somas("after the compaction"), antes);
        EXPECT_TRUE(database::main_connection_open());
    }
    {
        SCOPED_TRACE("the restore window");
        PromptScript salva;
        menu("mnu__cadastro__consulta_salvar");
        const auto antes = somas("before the restore");
        EXPECT_EQ(restaura_pelo_menu(zip), QStringList{recusa_sem_trava});
        EXPECT_EQ(somas("after the restore"), antes);
        EXPECT_EQ(pacientes(QStringLiteral("Depois da Copia")), 1);
    }
    {
        SCOPED_TRACE("the demonstration restore");
        const auto antes = somas("before the demonstration");
        PromptScript script;
        EXPECT_FALSE(maintenance::gfun__restaurar_demo(zip));
        EXPECT_EQ(script.message_texts(), QStringList{recusa_sem_trava});
        EXPECT_EQ(somas("after the demonstration"), antes);
    }
    EXPECT_EQ(modo(trava()), 0600u);
    EXPECT_EQ(dono(trava()), usuario_.uid);
}

// The old database of an earlier version in the shared folder, whose lock
// file is another user's: this copy cannot hold the folder alone, and so
// does not convert the database; it says why, and changes nothing.
TEST_F(DataFolderOfTwoUsers, AnOldDatabaseIsNotConvertedByACopyThatCannotHoldTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(trava_do_outro_usuario());
    const QByteArray jet = banco_antigo();
    ASSERT_FALSE(jet.isEmpty()) << "the public Jet fixture is missing";
    ASSERT_TRUE(testsupport::write_file(banco(), jet));
    const auto antes = testsupport::somas_da_pasta(dados(), "before");
    PromptScript script;
    script.answer_msgbox(vbOK).answer_msgbox(vbYes);
    frame_ = std::make_unique<mdi__22_potencial>(opcoes());
    EXPECT_FALSE(frame_->iniciar());
    EXPECT_EQ(ditos_do_inicio(script), QStringList{recusa_da_conversao(banco(), recusa_sem_trava_em(dados()))});
    EXPECT_EQ(testsupport::somas_da_pasta(dados(), "after"), antes);
    EXPECT_EQ(testsupport::read_file(banco()), jet);
    EXPECT_FALSE(database::main_connection_open());
}

} // namespace
