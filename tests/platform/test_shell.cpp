#include "platform/shell.h"

#include "common/test_support.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QWidget>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace {
struct Gancho {
    std::vector<platform::PedidoShell> pedidos;
    Gancho()
    {
        // The hook holds a pointer to this object, so the destructor has to take it out before the
        // object goes. Copying or moving a Gancho would leave the hook writing to the first one.
        platform::definir_gancho_shell([this](const platform::PedidoShell& p) {
            pedidos.push_back(p);
            return true;
        });
    }
    ~Gancho() { platform::definir_gancho_shell(nullptr); }
};
} // namespace

TEST(Shell, AbrirPassaOAlvoComoUrl)
{
    Gancho g;
    QWidget janela;
    janela.setObjectName("frm__22_sobre");
    const struct { QString alvo; QString url; } casos[] = {
        {"http://www.quendrali.com.br", "http://www.quendrali.com.br"},
        {"https://exemplo.com/a?b=1", "https://exemplo.com/a?b=1"},
        {"mailto:suporte@quendrali.com.br", "mailto:suporte@quendrali.com.br"},
        {"/dados/laudos/laudo 1.pdf", "file:///dados/laudos/laudo%201.pdf"},
    };
    for (const auto& c : casos) {
        // Cleared for each case, so that the count of one below speaks for this call alone.
        g.pedidos.clear();
        EXPECT_TRUE(platform::gsub__abrir_arquivo_shell(&janela, c.alvo));
        ASSERT_EQ(g.pedidos.size(), 1u);
        EXPECT_EQ(g.pedidos[0].tipo, platform::PedidoShell::ABRIR);
        // Compared fully encoded, so the blank in "laudo 1.pdf" has to show as %20. The plain path
        // must have gained the file scheme, while the addresses stay as written.
        EXPECT_EQ(g.pedidos[0].url.toString(QUrl::FullyEncoded), c.url) << c.alvo.toStdString();
        EXPECT_EQ(g.pedidos[0].janela, "frm__22_sobre");
    }
}

TEST(Shell, ExecutarUsaListaDeArgumentos)
{
    Gancho g;
    TempDir d;
    // remoto.exe is not created in the folder, so the success comes from the hook's answer and not
    // from a started program.
    EXPECT_TRUE(platform::gsub__executar_programa(nullptr, d.file("remoto.exe")));
    ASSERT_EQ(g.pedidos.size(), 1u);
    EXPECT_EQ(g.pedidos[0].tipo, platform::PedidoShell::EXECUTAR);
    EXPECT_EQ(g.pedidos[0].programa, d.file("remoto.exe"));
    // The caller passes no argument; the "1" is added by gsub__executar_programa itself.
    EXPECT_EQ(g.pedidos[0].argumentos, QStringList{"1"});
}

TEST(Shell, ExecutarSemGanchoRecusaArquivoInexistente)
{
    TempDir d;
    EXPECT_FALSE(platform::gsub__executar_programa(nullptr, d.file("nao_existe.exe")));
}

TEST(Shell, CaminhoDentroDaPasta)
{
    TempDir d;
    QDir().mkpath(d.file("laudos/sub"));
    testsupport::write_file(d.file("fora.pdf"), "x");
    // The link lies inside the folder but leads out of it. Its name has no "..", so the refusal
    // below needs the link to be resolved.
    QFile::link(d.file("fora.pdf"), d.file("laudos/atalho.pdf"));
    const QString pasta = d.file("laudos");
    // The accepted paths are expected on the folder's canonical form, since the temporary folder
    // may itself be reached through a link.
    const QString base = QDir(pasta).canonicalPath();
    // The two accepted files do not exist, so a name still to be written passes.
    // "sub/../../fora.pdf" goes into sub, back to laudos and then above it. The name with
    // backslashes is refused even though, read as separators, it would end inside the folder.
    const struct { const char* nome; bool aceito; } casos[] = {
        {"laudo.pdf", true}, {"sub/laudo.pdf", true}, {"../fora.pdf", false}, {"sub/../../fora.pdf", false},
        {"/etc/passwd", false}, {"", false}, {"a\\..\\b.pdf", false}, {"atalho.pdf", false},
    };
    for (const auto& c : casos) {
        const auto r = platform::caminho_dentro_da_pasta(pasta, c.nome);
        EXPECT_EQ(r.has_value(), c.aceito) << c.nome;
        if (r) {
            EXPECT_EQ(*r, base + "/" + c.nome);
        }
    }
}

TEST(Shell, EspacoEmDisco)
{
    TempDir d;
    const QStorageInfo unidade(d.path());
    // Mode 1 gives the free space, modes 0 and 2 the total, in units of 1048576 bytes. The total
    // is compared exactly; the free space can change while the test runs, so it is just bounded by
    // the total.
    const double livre = platform::gfun_retorna_espacao_disco(d.path(), 1);
    const double total = platform::gfun_retorna_espacao_disco(d.path(), 0);
    EXPECT_GT(total, 0.0);
    EXPECT_GE(total, livre);
    EXPECT_DOUBLE_EQ(total, platform::gfun_retorna_espacao_disco(d.path(), 2));
    EXPECT_DOUBLE_EQ(total, double(unidade.bytesTotal()) / 1048576.0);
    // A file still to be written is measured on its folder's drive.
    EXPECT_DOUBLE_EQ(platform::gfun_retorna_espacao_disco(d.file("ainda/nao/existe.zip"), 0), total);
    EXPECT_EQ(platform::gfun_retorna_espacao_disco("", 1), 0.0);
    EXPECT_EQ(platform::gfun_retorna_espacao_disco("C:", 1), 0.0);
    EXPECT_EQ(platform::gfun_retorna_espacao_disco("\\\\servidor\\pasta", 1), 0.0);
}

namespace {
// xdg-mime stood in by a script on PATH, answering `query default <type>`
// with `resposta` and writing the type it was asked for beside itself.
struct XdgMimeFalso {
    TempDir pasta;
    // Read before the constructor body changes PATH, because member initializers run first.
    QByteArray path_antigo = qgetenv("PATH");
    explicit XdgMimeFalso(const QByteArray& resposta)
    {
        const QString script = pasta.file(QStringLiteral("xdg-mime"));
        // In `query default <type>` the type is the third argument, hence $3. The answer goes
        // between single quotes in the script, so it must not contain one.
        EXPECT_TRUE(testsupport::write_file(
            script, "#!/bin/sh\necho \"$3\" > \"$(dirname \"$0\")/perguntado\"\necho '" + resposta + "'\n"));
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        // The folder goes first so that the script is found before an installed xdg-mime. The old
        // PATH stays behind it because the script itself needs dirname.
        qputenv("PATH", QFile::encodeName(pasta.path()) + ':' + path_antigo);
    }
    ~XdgMimeFalso() { qputenv("PATH", path_antigo); }
    QString perguntado() const
    {
        QFile f(pasta.file(QStringLiteral("perguntado")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
};
} // namespace

// A report copy with no PDF program on the desktop: the opener would start
// and fail unseen, so the shell layer answers that nothing took the file.
TEST(Shell, ArquivoSemProgramaQueOAbraNaoEAberto)
{
    TempDir d;
    const QString pdf = d.file(QStringLiteral("laudo.PDF"));
    ASSERT_TRUE(testsupport::write_file(pdf, "%PDF-1.4\n"));
    {
        XdgMimeFalso sem_programa("");
        EXPECT_FALSE(platform::existe_programa_para_abrir(pdf));
        // The upper-case extension in laudo.PDF still has to be asked about as a PDF.
        EXPECT_EQ(sem_programa.perguntado(), QStringLiteral("application/pdf"));
        EXPECT_FALSE(platform::gsub__abrir_arquivo_shell(nullptr, pdf));
    }
    {
        XdgMimeFalso com_programa("org.gnome.Evince.desktop");
        EXPECT_TRUE(platform::existe_programa_para_abrir(pdf));
    }
}
