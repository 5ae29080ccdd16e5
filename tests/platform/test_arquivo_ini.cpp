// The settings file written by the registry is the file QSettings writes,
// byte for byte, and reads as QSettings reads it: each case starts from
// the same file (none, one QSettings wrote, one a person edited), makes the
// same writes through QSettings and through the registry, and compares the
// bytes, then every key read back both ways.
#include "platform/arquivo_ini.h"
#include "platform/registry.h"
#include "../common/test_support.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using testsupport::read_file;
using testsupport::write_file;

namespace {

const QString APP = QStringLiteral("Quorvel 2.2");

struct Escrita {
    QString secao;
    QString chave;
    QString valor;
};

// Texts a clinic or a person editing the file may put anywhere.
const std::vector<Escrita>& escritas_estranhas()
{
    static const std::vector<Escrita> e = {
        {"Configurações Gerais", "str_gerais_clinica_nome", "Clínica São José — Audiologia"},
        {"Configurações Gerais", "str_gerais_clinica_endereco", "  Rua A, 10; sala \"2\" = fundos  "},
        {"Configurações Gerais", "vazio", ""},
        {"Configurações Gerais", "barras", "C:\\QUORVEL\\dados\\"},
        {"Configurações Gerais", "controle", QStringLiteral("a\tb\nc\rd") + QChar(0x01) + "7"},
        {"Configurações Gerais", "nul", QStringLiteral("abc") + QChar(u'\0') + "12" + QChar(u'\0')},
        {"Configurações Gerais", "arroba", "@Variant(x)"},
        {"Configurações Gerais", "arroba dupla", "@@texto"},
        {"Configurações Gerais", "bytes como texto", "@ByteArray(ç)"},
        {"Configurações Gerais", "fora do plano", QString::fromUtf8("sinal \xF0\x9F\x94\x8A fim")},
        {"Configurações Gerais", "escape como texto", "\\x41 e \\n"},
        {"Configurações Gerais", "0,9", "0,9"},
        {"Configurações Gerais", "chave com = e ;", "v"},
        {"Configurações Gerais", "Maiúscula", "M"},
        {"Configurações Gerais", "maiúscula", "m"},
        {"Análise Automática", "Nome_Criterio_Analise", "Quorvel-Pirov-Criança 3-6 M."},
        {"PATH", "Path Banco de Dados", "/home/clínica/dados com espaço"},
        {"Grupo/Com/Barras", "k", "em subgrupos"},
        {"General", "k", "a seção chamada General"},
        {"%General", "k", "por cento"},
        {"Nova Seção", "b", "2"},
        {"Nova Seção", "a", "1"},
        {"Nova", "k", "a section whose name begins another's"},
        {"Nova/Seção", "k", "and one inside it"},
        {"Seção 100%", "%41", "%"},
    };
    return e;
}

struct Caso {
    const char* nome;
    QByteArray inicial;  // the file before the writes ("" none)
    std::vector<Escrita> escritas;
};

std::vector<Caso> casos()
{
    std::vector<Caso> c;
    c.push_back({"no file", {}, escritas_estranhas()});
    c.push_back({"a file QSettings wrote",
                 "[%C1rea]\nb=2\na=1\n\n[Configura%E7%F5es%20Gerais]\nstr_gerais_clinica_nome=Antiga\nz=\"a, b\"\n\n"
                 "[PATH]\nPath%20Banco%20de%20Dados=/dados\n",
                 escritas_estranhas()});
    c.push_back({"a file a person edited",
                 "\xef\xbb\xbf; a comment\r\ngeral=1\r\n[PATH]\r\nPath%20Banco%20de%20Dados = /dados ; the folder\r\n"
                 "lista=a, b ,\"c, d\"\r\nsem igual\r\n[Outra]\r\nk=\"entre\r\naspas\"\r\nx=1\\\r\n2\r\n"
                 "[PATH]\r\nrepetida=3\r\n[general]\r\ndepois=4\r\n[%GENERAL]\r\nk=5\r\nx=primeiro\r\n"
                 "[Outra]\r\nx=último\r\nhex=\\x41\\101\\q\\\"\r\nfim=a  \\\r\n",
                 escritas_estranhas()});
    c.push_back({"typed values a person left",
                 "[Tipos]\nb=@ByteArray(bytes)\ni=@Invalid()\nr=@Rect(1 2 3 4)\ns=@Size(5 6)\np=@Point(7 8)\n"
                 "dd=@@duplo\nst=@String(a\\0b)\nl=@Invalid(), x\nm=@@a, b\nquase=@Rect(1 2)\n",
                 {{"Tipos", "novo", "n"}, {"Tipos", "b", "agora texto"}}});
    c.push_back({"only existing keys changed",
                 "[B]\ny=1\nx=2\n\n[A]\nk=3\n",
                 {{"A", "k", "4"}, {"B", "x", "5"}}});
    return c;
}

class ArquivoIni : public ::testing::TestWithParam<Caso> {
protected:
    void TearDown() override { platform::registro_usar_arquivo(QString()); }
    testsupport::TempDir dir;
};

TEST_P(ArquivoIni, TheRegistryWritesTheBytesQSettingsWritesAndReadsWhatItReads)
{
    const Caso& c = GetParam();
    const QString inicial = dir.file(QStringLiteral("qt/Quorvel 2.2.ini"));
    const QString pelo_registro = dir.file(QStringLiteral("registro/Quorvel 2.2.ini"));
    if (!c.inicial.isEmpty()) {
        ASSERT_TRUE(write_file(inicial, c.inicial));
        ASSERT_TRUE(write_file(pelo_registro, c.inicial));
    }

    // What QSettings reads of the file first: the registry reads the same.
    platform::registro_usar_arquivo(pelo_registro);
    {
        QSettings antes(inicial, QSettings::IniFormat);
        const platform::conteudo_ini lido = platform::ler_ini(c.inicial);
        QStringList nossas;
        for (const auto& [caminho, v] : lido)
            nossas << caminho;
        QStringList deles = antes.allKeys();
        deles.sort();
        nossas.sort();
        EXPECT_EQ(nossas, deles);
        for (const QString& k : deles) {
            ASSERT_TRUE(lido.count(k)) << k.toStdString();
            EXPECT_EQ(lido.at(k), antes.value(k)) << k.toStdString();
        }
    }

    // Twice: the second round reads the file the first one wrote (QSettings
    // on a copy of it, under a name of its own, so that it reads the file
    // and not what it keeps of the file it wrote).
    for (int rodada = 1; rodada <= 2; ++rodada) {
        SCOPED_TRACE(testing::Message() << "round " << rodada);
        const QString pelo_qt = dir.file(QStringLiteral("qt%1/Quorvel 2.2.ini").arg(rodada));
        if (QFile::exists(pelo_registro))
            ASSERT_TRUE(write_file(pelo_qt, read_file(pelo_registro)));
        {
            QSettings s(pelo_qt, QSettings::IniFormat);
            for (const Escrita& e : c.escritas)
                s.setValue(e.secao + QLatin1Char('/') + e.chave, e.valor);
            s.sync();
            ASSERT_NE(s.status(), QSettings::AccessError);  // a line it cannot read is a FormatError
        }
        {
            platform::registro_lote lote;
            for (const Escrita& e : c.escritas)
                ASSERT_TRUE(platform::gsub_Win_Registro_Salvar(APP, e.secao, e.chave, e.valor));
            platform::FalhaGravacao falha;
            ASSERT_TRUE(lote.gravar(&falha)) << falha.motivo.toStdString();
        }
        const QByteArray esperado = read_file(pelo_qt);
        ASSERT_EQ(read_file(pelo_registro), esperado)
            << "QSettings wrote:\n" << esperado.toStdString() << "\nthe registry wrote:\n"
            << read_file(pelo_registro).toStdString();
    }

    // Each written text reads back as written, both ways.
    QSettings depois(pelo_registro, QSettings::IniFormat);
    for (const Escrita& e : c.escritas) {
        const QString caminho = e.secao + QLatin1Char('/') + e.chave;
        EXPECT_EQ(depois.value(caminho).toString(), e.valor) << caminho.toStdString();
        QString lido = e.valor;
        if (lido.contains(QChar(u'\0')))
            lido.truncate(lido.indexOf(QChar(u'\0')));  // the registry drops what follows a NUL
        EXPECT_EQ(platform::gfun_Registro_Ler(APP, e.secao, e.chave, QStringLiteral("<none>")), lido)
            << caminho.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ArquivoIni, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             QString n = QString::fromLatin1(i.param.nome);
                             n.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return n.toStdString();
                         });

// One key at a time, outside a batch, as most of the program writes: each
// write is the file QSettings would leave.
TEST(ArquivoIniUmaChave, EachSingleWriteLeavesTheFileQSettingsLeaves)
{
    testsupport::TempDir dir;
    const QString pelo_qt = dir.file(QStringLiteral("qt.ini"));
    const QString pelo_registro = dir.file(QStringLiteral("registro.ini"));
    platform::registro_usar_arquivo(pelo_registro);
    for (const Escrita& e : escritas_estranhas()) {
        {
            QSettings s(pelo_qt, QSettings::IniFormat);
            s.setValue(e.secao + QLatin1Char('/') + e.chave, e.valor);
        }
        ASSERT_TRUE(platform::gsub_Win_Registro_Salvar(APP, e.secao, e.chave, e.valor));
        ASSERT_EQ(read_file(pelo_registro), read_file(pelo_qt)) << e.secao.toStdString() << "/" << e.chave.toStdString();
    }
    platform::registro_usar_arquivo(QString());
}

} // namespace
