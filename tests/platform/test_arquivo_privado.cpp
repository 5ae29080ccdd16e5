// What the program makes for patient data follows its folder's sharing: the
// owner's alone (files 0600, folders 0700) whatever the umask, or the
// group's too, read and write with the folder's group, in a folder its group
// may write; a mode someone set on an existing file or folder is never
// narrowed.
#include "platform/arquivo_privado.h"
#include "platform/gravacao_conferida.h"
#include "../common/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Estado {
    mode_t modo = 0;
    gid_t grupo = gid_t(-1);
};

Estado estado(const QString& caminho)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0)
        return {};
    return {mode_t(st.st_mode & 07777), st.st_gid};
}

// A folder of mode `modo` whose group is not this process's own (as a
// clinic's group is not its users' primary group), under a umask that would
// take every bit but the owner's. Empty when this user cannot give it.
class Pasta {
public:
    explicit Pasta(mode_t modo) : mascara_(::umask(077))
    {
        caminho_ = raiz_.file(QStringLiteral("dados"));
        const QByteArray nome = QFile::encodeName(caminho_);
        grupo_ = ::getegid() == 0 ? gid_t(4243) : ::getegid();
        if (::mkdir(nome.constData(), 0700) != 0 || ::chown(nome.constData(), uid_t(-1), grupo_) != 0 ||
            ::chmod(nome.constData(), modo) != 0)
            caminho_.clear();
    }
    ~Pasta() { ::umask(mascara_); }
    QString caminho() const { return caminho_; }
    QString em(const char* nome) const { return QDir(caminho_).filePath(QString::fromLatin1(nome)); }
    gid_t grupo() const { return grupo_; }

private:
    testsupport::TempDir raiz_;
    mode_t mascara_;
    QString caminho_;
    gid_t grupo_ = 0;
};

struct CasoPasta {
    const char* nome;
    mode_t modo;
    mode_t arquivo;  // what a file made there takes
    mode_t pasta;    // what a folder made there takes
};

const CasoPasta kPastas[] = {
    {"owner's alone", 0700, 0600, 0700},
    {"others may read, the group not write", 0755, 0600, 0700},
    {"the group may read only", 0750, 0600, 0700},
    {"shared, setgid", 02770, 0660, 02770},
    {"shared, no setgid", 0770, 0660, 0770},
};

TEST(ArquivoPrivado, WhatIsMadeFollowsTheFoldersSharingWhateverTheUmask)
{
    for (const CasoPasta& c : kPastas) {
        SCOPED_TRACE(c.nome);
        const Pasta pasta(c.modo);
        if (pasta.caminho().isEmpty())
            GTEST_SKIP() << "this user cannot give a folder another group";
        const auto confere = [&](const QString& caminho, mode_t esperado, const char* oque) {
            SCOPED_TRACE(oque);
            const Estado e = estado(caminho);
            EXPECT_EQ(e.modo, esperado) << std::oct << e.modo;
            if (esperado & S_IWGRP) {
                EXPECT_EQ(e.grupo, pasta.grupo());
            }
        };
        ASSERT_TRUE(platform::criar_pasta_privada(pasta.em("laudos")));
        confere(pasta.em("laudos"), c.pasta, "a folder made");
        ASSERT_TRUE(platform::criar_vazio_privado(pasta.em("copia.mdb")));
        confere(pasta.em("copia.mdb"), c.arquivo, "an empty file made");
        ASSERT_TRUE(testsupport::write_file(pasta.em("extraido.mdb"), "dados"));
        ASSERT_TRUE(platform::tornar_privado(pasta.em("extraido.mdb")));
        confere(pasta.em("extraido.mdb"), c.arquivo, "a file given its mode");
        ASSERT_TRUE(platform::grava_arquivo_conferido(pasta.em("laudo.pdf"), "%PDF-", nullptr, true));
        confere(pasta.em("laudo.pdf"), c.arquivo, "a checked write");
        EXPECT_EQ(platform::modo_arquivo_em(pasta.caminho()), unsigned(c.arquivo));
    }
}

// A case of a mode given or kept: the folder's mode, what stood there
// before, and what it is afterwards.
struct CasoModo {
    const char* nome;
    mode_t pasta;
    mode_t antes;
    mode_t depois;
};

// Runs `passo` in a folder of each case's mode; false when this user cannot
// make such a folder.
template <size_t N, class F>
bool em_cada_pasta(const CasoModo (&casos)[N], F passo)
{
    for (const CasoModo& c : casos) {
        SCOPED_TRACE(c.nome);
        const Pasta pasta(c.pasta);
        if (pasta.caminho().isEmpty())
            return false;
        passo(pasta, c);
    }
    return true;
}

// An existing folder keeps its mode; only the owner's alone, as an earlier
// run made it, is opened to the group of the shared folder it stands in.
TEST(ArquivoPrivado, AnExistingFolderIsNeverNarrowed)
{
    const CasoModo casos[] = {
        {"readable, in a private folder", 0700, 0755, 0755},
        {"set by the administrator, in a shared folder", 02770, 02775, 02775},
        {"the owner's alone, in a shared setgid folder", 02770, 0700, 02770},
        {"the owner's alone, in a shared folder", 0770, 0700, 0770},
        {"the owner's alone, in a private folder", 0700, 0700, 0700},
    };
    const bool feito = em_cada_pasta(casos, [](const Pasta& pasta, const CasoModo& c) {
        const QByteArray laudos = QFile::encodeName(pasta.em("laudos"));
        ASSERT_EQ(::mkdir(laudos.constData(), 0700), 0);
        ASSERT_EQ(::chmod(laudos.constData(), c.antes), 0);
        EXPECT_TRUE(platform::criar_pasta_privada(pasta.em("laudos")));
        EXPECT_EQ(estado(pasta.em("laudos")).modo, c.depois) << std::oct << estado(pasta.em("laudos")).modo;
    });
    if (!feito)
        GTEST_SKIP() << "this user cannot give a folder another group";
}

// A compacted or restored database takes the place of one whose mode
// someone set: the bits set on it stay set, beside the folder's sharing.
TEST(ArquivoPrivado, AFileThatReplacesAnotherKeepsItsBits)
{
    const CasoModo casos[] = {
        {"owner's alone", 0700, 0600, 0600},
        {"readable by all, in a private folder", 0700, 0644, 0644},
        {"owner's alone, in a shared folder", 02770, 0600, 0660},
        {"readable by all, in a shared folder", 02770, 0664, 0664},
        {"executable, in a private folder", 0700, 0700, 0600},
    };
    const bool feito = em_cada_pasta(casos, [](const Pasta& pasta, const CasoModo& c) {
        ASSERT_TRUE(testsupport::write_file(pasta.em("QUORVEL.MDB"), "antigo"));
        ASSERT_EQ(::chmod(QFile::encodeName(pasta.em("QUORVEL.MDB")).constData(), c.antes), 0);
        ASSERT_TRUE(testsupport::write_file(pasta.em(".compactado"), "novo"));
        ASSERT_TRUE(platform::tornar_privado(pasta.em(".compactado"), pasta.em("QUORVEL.MDB")));
        EXPECT_EQ(estado(pasta.em(".compactado")).modo, c.depois) << std::oct << estado(pasta.em(".compactado")).modo;
    });
    if (!feito)
        GTEST_SKIP() << "this user cannot give a folder another group";
}

// In a folder others may write, a name may be turned into a link meanwhile:
// the mode goes to no file the link points at.
TEST(ArquivoPrivado, ALinkUnderTheNameIsNotFollowed)
{
    const Pasta pasta(02770);
    if (pasta.caminho().isEmpty())
        GTEST_SKIP() << "this user cannot give a folder another group";
    ASSERT_TRUE(testsupport::write_file(pasta.em("alheio"), "de outro"));
    ASSERT_EQ(::chmod(QFile::encodeName(pasta.em("alheio")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("alheio", QFile::encodeName(pasta.em("ligacao.mdb")).constData()), 0);
    EXPECT_FALSE(platform::tornar_privado(pasta.em("ligacao.mdb")));
    ASSERT_EQ(::symlink("alheio", QFile::encodeName(pasta.em("laudos")).constData()), 0);
    platform::criar_pasta_privada(pasta.em("laudos"));
    EXPECT_EQ(estado(pasta.em("alheio")).modo, 0600u);
}

} // namespace
