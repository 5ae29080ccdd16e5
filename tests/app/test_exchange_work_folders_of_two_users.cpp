// Utilitários › Pacientes › Exportar and Importar on a data folder the
// administrator shares with the clinic's users, where a work folder of the
// job's name (EXPORT_ or IMPORT_ and the time, to the second) is already
// there: one the other user's copy made and a killed job of his left, one
// an earlier run of this user's left, or none. A new one follows the
// folder's sharing; an existing one this user can use is used with the
// mode it has, never narrowed; one it cannot use (it holds the other
// user's database, it is his alone, it is a file) refuses the job, saying
// why and naming the folder, and nothing of the other user's changes.
#include "app_fixture.h"
#include "pasta_de_dois_usuarios.h"

#include "exchange/arquivo_troca.h"
#include "exchange/frm__22_cadastro_paciente_exportar.h"
#include "exchange/frm__22_cadastro_paciente_importar.h"
#include "exchange/pacientes_troca.h"
#include "platform/prompts.h"
#include "platform/string_table.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTime>
#include <QTreeWidget>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

using namespace platform;
using namespace dois_usuarios;

namespace {

// How long a job of the test may take to start after its leftovers were
// made: every second of that time has its folder.
constexpr int kSegundos = 120;

const char* const kPrefixos[] = {"EXPORT_", "IMPORT_"};
const char* const kBanco = "EX_QVR_21.MDB";

// What stands under a work folder's name before the job.
struct Resto {
    const char* chave;    // the case's name in the test's name
    const char* nome;
    enum { nada, pasta, arquivo } o_que;
    bool do_outro;        // made by the other user, else by this one
    unsigned modo;        // its mode as made
    bool com_banco;       // holding the database a job of the name writes
    unsigned modo_em_uso; // the folder's mode while the job uses it (0: refused)
    int motivo;           // refused: the system's error it names, or 0 for the other user's file
};
void PrintTo(const Resto& r, std::ostream* os) { *os << r.nome; }

const Resto kRestos[] = {
    {"none", "none: a new folder follows the data folder's sharing", Resto::nada, false, 0, false, 02770, 0},
    {"others_empty", "the other user's, empty, as his copy makes one", Resto::pasta, true, 02770, false, 02770, 0},
    {"own_with_database", "this user's, with the database an earlier run left", Resto::pasta, false, 02770, true, 02770, 0},
    {"own_owner_only", "this user's, owner-only as an earlier version made it", Resto::pasta, false, 0700, false, 02770, 0},
    {"own_mode_set_by_the_administrator", "this user's, a mode the administrator set", Resto::pasta, false, 02775, false, 02775, 0},
    {"others_with_his_database", "the other user's, with the database his killed job left", Resto::pasta, true, 02770, true, 0, 0},
    {"others_his_alone", "the other user's, his alone", Resto::pasta, true, 0700, false, 0, EACCES},
    {"others_file_under_the_name", "the other user's file under the name", Resto::arquivo, true, 0660, false, 0, ENOTDIR},
};

// A leftover as `lstat` sees it: what tells that nobody replaced, rewrote,
// narrowed or took it (a folder's size and time change with what a job
// puts in it and takes out again: not a file's).
using Estado = std::tuple<unsigned, uid_t, gid_t, ino_t, off_t, long long>;

Estado estado(const QString& caminho)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode))
        return {st.st_mode & 07777, st.st_uid, st.st_gid, st.st_ino, 0, 0};
    return {st.st_mode & 07777, st.st_uid, st.st_gid, st.st_ino, st.st_size,
            (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// While it lives, this process is also of the group `gid`, as every user of
// the clinic is of the group the data folder is shared with.
class NoGrupo {
public:
    explicit NoGrupo(gid_t gid)
    {
        const int n = ::getgroups(0, nullptr);
        if (n < 0)
            return;
        anteriores_.resize(size_t(n));
        if (::getgroups(n, anteriores_.data()) != n)
            return;
        std::vector<gid_t> com = anteriores_;
        com.push_back(gid);
        ok_ = ::setgroups(com.size(), com.data()) == 0;
    }
    ~NoGrupo()
    {
        if (ok_)
            ::setgroups(anteriores_.size(), anteriores_.data());
    }
    NoGrupo(const NoGrupo&) = delete;
    NoGrupo& operator=(const NoGrupo&) = delete;
    bool ok() const { return ok_; }

private:
    std::vector<gid_t> anteriores_;
    bool ok_ = false;
};

class ExchangeWorkFoldersOfTwoUsers : public DoisUsuariosNaPasta<FrameFixture>,
                                      public ::testing::WithParamInterface<Resto> {
protected:
    void SetUp() override
    {
        DoisUsuariosNaPasta<FrameFixture>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        no_grupo_ = std::make_unique<NoGrupo>(usuario_.gid);
        ASSERT_TRUE(no_grupo_->ok());
        // The windows remove their last job's folder by its name when they
        // open again: none of an earlier test's.
        exportacao_antes_ = std::exchange(frm__22_cadastro_paciente_exportar::fstr_pasta_exportacao, QString());
        importacao_antes_ = std::exchange(frm__22_cadastro_paciente_importar::fstr_pasta_importacao, QString());
    }
    void TearDown() override
    {
        DoisUsuariosNaPasta<FrameFixture>::TearDown();
        no_grupo_.reset();
        if (exportacao_antes_)
            frm__22_cadastro_paciente_exportar::fstr_pasta_exportacao = *exportacao_antes_;
        if (importacao_antes_)
            frm__22_cadastro_paciente_importar::fstr_pasta_importacao = *importacao_antes_;
    }

    // Every work folder name the jobs may take from now on, of both prefixes.
    void nomeia_restos()
    {
        const QTime agora = QTime::currentTime();
        for (const char* prefixo : kPrefixos)
            for (int s = -2; s <= kSegundos; ++s)
                restos_ << em_dados(QString::fromLatin1(prefixo) +
                                    agora.addSecs(s).toString(QStringLiteral("HHmmss")));
    }

    // Makes the leftover `r` under every name, as its user would.
    void faz_restos(const Resto& r)
    {
        if (r.o_que == Resto::nada)
            return;
        std::vector<std::pair<QByteArray, QByteArray>> nomes;
        for (const QString& n : restos_)
            nomes.emplace_back(QFile::encodeName(n), QFile::encodeName(QDir(n).filePath(QLatin1String(kBanco))));
        // Only calls that are safe after a fork.
        const auto faz = [nomes, r] {
            static const char kConteudo[] = "banco de um trabalho interrompido";
            const auto grava = [](const char* nome, mode_t modo) {
                const int fd = ::open(nome, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                const bool ok = fd >= 0 && ::write(fd, kConteudo, sizeof kConteudo) == ssize_t(sizeof kConteudo) &&
                                ::fchmod(fd, modo) == 0;
                return fd >= 0 && ::close(fd) == 0 && ok;
            };
            for (const auto& [pasta, banco] : nomes) {
                if (r.o_que == Resto::arquivo) {
                    if (!grava(pasta.constData(), r.modo))
                        return 'N';
                    continue;
                }
                if (::mkdir(pasta.constData(), 0700) != 0 || (r.com_banco && !grava(banco.constData(), 0660)) ||
                    ::chmod(pasta.constData(), r.modo) != 0)
                    return 'N';
            }
            return 'S';
        };
        if (r.do_outro) {
            const Filho outro(faz, &usuario_);
            ASSERT_EQ(outro.resposta(), 'S');
        } else {
            ASSERT_EQ(faz(), 'S');
        }
    }

    // Each leftover, and the database inside it, as they stand.
    std::map<QString, Estado> estados() const
    {
        std::map<QString, Estado> e;
        for (const QString& n : restos_) {
            e[n] = estado(n);
            e[QDir(n).filePath(QLatin1String(kBanco))] = estado(QDir(n).filePath(QLatin1String(kBanco)));
        }
        return e;
    }

    // The work folder of `prefixo` the job made or used: the one where this
    // user's database was written since the leftovers were made (empty
    // when there is none).
    QString usada(const char* prefixo) const
    {
        const QStringList pastas = QDir(dados()).entryList({QString::fromLatin1(prefixo) + QStringLiteral("*")},
                                                           QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& p : pastas) {
            const QString banco = QDir(em_dados(p)).filePath(QLatin1String(kBanco));
            const auto antes = antes_.find(banco);
            if (QFileInfo::exists(banco) && dono(banco) == ::geteuid() &&
                (antes == antes_.end() || antes->second != estado(banco)))
                return em_dados(p);
        }
        return {};
    }

    // The refusal as the operator reads it, for any of the leftovers.
    QStringList recusas(const Resto& r) const
    {
        const QString porque = r.motivo ? QString::fromLocal8Bit(std::strerror(r.motivo))
                                        : LoadResString(31462).arg(QLatin1String(kBanco));
        QStringList t;
        for (const QString& n : restos_)
            t << LoadResString(31461).arg(QDir::toNativeSeparators(n), porque);
        return t;
    }

    // Utilitários › Pacientes › Exportar: every patient ticked, exported to
    // `zip`, the window closed with Cancelar. What it said, and the work
    // folder it used with its mode while it was open ("" and 0 for none).
    QStringList exporta_pelo_menu(const QString& zip, QString* pasta, unsigned* modo_pasta)
    {
        PromptScript script;
        script.answer_file(zip);
        script.on_modal([&](QDialog* d) {
            auto* w = qobject_cast<frm__22_cadastro_paciente_exportar*>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            QTest::mouseClick(w->chk__selecionar, Qt::LeftButton);
            QTest::mouseClick(w->cmd__exportar, Qt::LeftButton);
            *pasta = usada("EXPORT_");
            *modo_pasta = modo(*pasta);
            QTest::mouseClick(w->cmd__cancelar, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        frame_->mnu(QStringLiteral("mnu__utilitarios__pacientes__exportar"))->trigger();
        return script.message_texts();
    }

    qint64 pacientes(const QString& nome)
    {
        QSqlQuery q(database::cnt_banco());
        q.prepare(QStringLiteral("SELECT count(*) FROM paciente WHERE nome = ?"));
        q.addBindValue(nome);
        return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
    }

    QStringList restos_;
    std::map<QString, Estado> antes_;  // the leftovers as they were made
    std::unique_ptr<NoGrupo> no_grupo_;
    std::optional<QString> exportacao_antes_, importacao_antes_;
};

TEST_P(ExchangeWorkFoldersOfTwoUsers, AJobUsesAWorkFolderOfItsNameAsItIsOrSaysWhyItCannot)
{
    const Resto& r = GetParam();
    ASSERT_TRUE(database::create_installed_database(banco()));
    ASSERT_NO_FATAL_FAILURE(abre_com_paciente());
    ASSERT_EQ(QDir::cleanPath(g_ini.str_path_banco_dados), QDir::cleanPath(dados()));
    // Ana's archive, made before, for the import; she is then renamed in
    // the database, so that the import brings her as a new patient.
    const QString para_importar = tmp(QStringLiteral("pendrive/ex_anterior.zip"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(para_importar).path()));
    ASSERT_TRUE(exchange::exporta_pacientes(dados(), QStringLiteral("\\EXPORT_ANTERIOR"), para_importar, {1}));
    ASSERT_TRUE(exchange::limpa_pasta_trabalho(dados(), QStringLiteral("\\EXPORT_ANTERIOR"), true));
    sql(QStringLiteral("UPDATE paciente SET nome = 'Ana Antiga' WHERE id_paciente = 1"));

    nomeia_restos();
    ASSERT_NO_FATAL_FAILURE(faz_restos(r));
    antes_ = estados();

    const QString exportado = tmp(QStringLiteral("pendrive/ex_novo.zip"));
    QString pasta;
    unsigned modo_pasta = 0;
    const QStringList exportacao = exporta_pelo_menu(exportado, &pasta, &modo_pasta);
    PromptScript script;
    const somas_importacao soma =
        importa_pelo_menu(*frame_, script, para_importar, QStringLiteral("Ana Souza"), r.chave);
    const QStringList importacao = script.message_texts();
    // The folder the import worked in, by the name its window keeps.
    const QString pasta_importacao =
        exchange::caminho_pasta(dados(), frm__22_cadastro_paciente_importar::fstr_pasta_importacao);

    if (r.modo_em_uso) {
        EXPECT_EQ(exportacao, QStringList{LoadResString(1094)});
        const std::optional<exchange::EntradaUnica> entrada = exchange::entrada_unica(exportado);
        EXPECT_EQ(entrada ? entrada->nome : QStringLiteral("(no archive)"), QString::fromLatin1(kBanco));
        EXPECT_TRUE(importacao.isEmpty()) << importacao.join('\n').toStdString();
        EXPECT_EQ(pacientes(QStringLiteral("Ana Souza")), 1);
        // The folder the export used kept the mode it had (a new one: the
        // shared folder's); the import took the one of its second too.
        EXPECT_EQ(modo_pasta, r.modo_em_uso) << std::oct << modo_pasta << " " << pasta.toStdString();
        for (const QString& usada : {pasta, pasta_importacao}) {
            // A new folder, or the leftover of its second.
            const auto antes = antes_.find(usada);
            EXPECT_TRUE(antes != antes_.end()) << usada.toStdString();
            if (antes != antes_.end())
                EXPECT_EQ(antes->second == Estado{}, r.o_que == Resto::nada) << usada.toStdString();
        }
    } else {
        const QStringList recusa = recusas(r);
        EXPECT_EQ(exportacao.size(), 2) << exportacao.join('\n').toStdString();
        EXPECT_TRUE(recusa.contains(exportacao.value(0))) << exportacao.value(0).toStdString();
        EXPECT_EQ(exportacao.value(1), LoadResString(1095));
        EXPECT_FALSE(QFileInfo::exists(exportado));
        EXPECT_EQ(importacao.size(), 1) << importacao.join('\n').toStdString();
        EXPECT_TRUE(recusa.contains(importacao.value(0))) << importacao.value(0).toStdString();
        EXPECT_EQ(soma.depois, soma.antes) << "the database changed";
        EXPECT_EQ(pacientes(QStringLiteral("Ana Souza")), 0);
    }
    // Nothing of the other user's was taken, rewritten or narrowed; this
    // user's own leftovers of other seconds stay as they were too.
    const std::map<QString, Estado> depois = estados();
    for (const auto& [caminho, e] : antes_) {
        if (r.do_outro || (caminho != pasta && caminho != pasta_importacao &&
                           QFileInfo(caminho).path() != pasta && QFileInfo(caminho).path() != pasta_importacao))
            EXPECT_EQ(depois.at(caminho), e) << caminho.toStdString();
    }
    if (r.do_outro && r.o_que == Resto::pasta && r.modo_em_uso && !pasta.isEmpty()) {
        // His folder is still his to use.
        EXPECT_TRUE(outro_arquiva_em(pasta));
    }
}

INSTANTIATE_TEST_SUITE_P(restos, ExchangeWorkFoldersOfTwoUsers, ::testing::ValuesIn(kRestos),
                         [](const auto& info) { return std::string(info.param.chave); });

} // namespace
