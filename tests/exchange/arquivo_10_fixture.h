#pragma once
// Patient archives in the layout of version 1.0, written as SQLite files
// with the old table and column names (the Jet side is the legacy source's
// own test): the coded texts and samples are 8-bit text, each byte one
// character through the code page, as the copy of a Jet file holds them.
// Header only, so that the windows' tests of other folders build them too.
#include "platform/codec_1252.h"
#include "platform/zip_archive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

namespace arq10 {

struct paciente {
    int codigo = 0;
    QString nome;
    QVariant sexo = 0;
    QString nascimento = "1970-05-06";
    QString endereco = "Rua Velha, 10";
    QString telefone = "3222-1000";
};

struct exame {
    int codigo = 1;
    int canais = 3;
    QByteArray amplificador;  // 8 codes
    QByteArray texto;         // 20 codes
    QVariant tom;             // QByteArray, or null
};

struct sinal {
    int exame = 1;
    QVariant canal = 1;  // a code, or what a damaged file may hold
    QByteArray amostras;
    QVariant fundo = 2.5;
    QVariant fundo_selecionado = 0.5;
    QVariant offset = 0.25;  // a number, or what a damaged file may hold
    int gerados = 2100;
    int promediados = 2000;
};

struct resultado {
    int exame = 1, canal = 1, codigo = 1, tipo = 0, forma = 0;
    QVariant latencia = 0.0;  // a number, or what a damaged file may hold
    double amplitude = 0;
};

struct consulta {
    QString arquivo;  // "PEC00012001.MDB"
    QVariant data = "2003-04-05";
    QVariant ultimo = "3";
    QVariant historia = "História antiga";
    QVariant avaliacao = "Avaliação antiga";
    bool tem_linha = true;
    std::vector<exame> exames;
    std::vector<sinal> sinais;
    std::vector<resultado> resultados;
    bool tabela_eeg = false;
    QByteArray eeg1, eeg2;
};

// Bytes as the 8-bit text a Jet text column held.
inline QString texto(const QByteArray& b) { return platform::from_cp1252(b); }
inline QVariant texto(const QVariant& v)
{
    return v.isNull() ? QVariant() : QVariant(platform::from_cp1252(v.toByteArray()));
}

// An exam text: averages 2000, rate 171, click of 100, tone 1000 Hz,
// alternating, 80 dB, masking 40, right ear, rates 20000 and 4, noise 90,
// window 10; `mudancas` (position, code) change it.
inline QByteArray texto_exame(std::initializer_list<std::pair<int, int>> mudancas = {})
{
    QByteArray b("\xd0\x07\xab\x00x\x64\x00\xe8\x03" "a\x50\x28" "d\x20\x4e\x04\x00\x5a\x0a\x00", 20);
    for (const auto& [posicao, codigo] : mudancas) {
        if (posicao > b.size())
            b.resize(posicao, ' ');
        b[posicao - 1] = char(codigo);
    }
    return b;
}

inline QByteArray codigos(std::initializer_list<int> c)
{
    QByteArray b;
    for (int x : c)
        b.append(char(x));
    return b;
}

// Consultation PEC00007001.MDB of 02/01/2002 with two traces as 1.0 kept
// them: trace 1 of both channels (750 samples each, 0x8181 and 0x7f7f) with
// wave V (5.5 ms, 0.5) on channel 1, trace 2 of channel 1 (the samples
// 0x0810 and 0x0820, offset -1.5) with wave III (3.25 ms, 0.125).
inline consulta consulta_de_dois_tracados()
{
    consulta c;
    c.arquivo = "PEC00007001.MDB";
    c.data = "2002-01-02";
    const QByteArray amplificador = codigos({9, 12, 0, 1, 15, 8, 1, 0});
    c.exames = {{1, 3, amplificador, texto_exame(), QVariant()}, {2, 1, amplificador, texto_exame(), QVariant()}};
    c.sinais = {{1, 1, QByteArray(1500, '\x81')},
                {1, 2, QByteArray(1500, '\x7f')},
                {.exame = 2, .canal = 1, .amostras = QByteArray("\x10\x08\x20\x08", 4), .offset = -1.5}};
    c.resultados = {{.exame = 1, .canal = 1, .codigo = 5, .latencia = 5.5, .amplitude = 0.5},
                    {.exame = 2, .canal = 1, .codigo = 3, .latencia = 3.25, .amplitude = 0.125}};
    return c;
}

inline void banco(const QString& caminho, const QStringList& ddl, const std::vector<std::pair<QString, QVariantList>>& linhas)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "arq10");
        db.setDatabaseName(caminho);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& s : ddl)
            ASSERT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
        for (const auto& [sql, valores] : linhas) {
            ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
            for (const QVariant& v : valores)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << sql.toStdString() << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("arq10");
}

inline void banco_lista(const QString& caminho, const std::vector<std::pair<int, QString>>& lista)
{
    std::vector<std::pair<QString, QVariantList>> linhas;
    for (const auto& [codigo, nome] : lista)
        linhas.push_back({"INSERT INTO \"Lista de pacientes\" VALUES (?,?)", {codigo, nome}});
    banco(caminho, {"CREATE TABLE \"Lista de pacientes\" (\"Código do Paciente\" INTEGER, \"Nome do Paciente\" TEXT)"},
          linhas);
}

inline void banco_paciente(const QString& caminho, const paciente& p)
{
    banco(caminho,
          {"CREATE TABLE \"Dados gerais do paciente\" (Nome TEXT, sexo INTEGER, nascimento TEXT, "
           "\"Paciente Endereço\" TEXT, \"Paciente Telefone\" TEXT)"},
          {{"INSERT INTO \"Dados gerais do paciente\" VALUES (?,?,?,?,?)",
            {p.nome, p.sexo, p.nascimento, p.endereco, p.telefone}}});
}

inline void banco_consulta(const QString& caminho, const consulta& c)
{
    QStringList ddl{
        "CREATE TABLE \"Dados gerais da consulta\" (DATA TEXT, \"Último Exame Selecionado\" TEXT, "
        "\"História Clínica\" TEXT, \"Avaliação Final\" TEXT)",
        "CREATE TABLE \"Lista de exames\" (\"Código do Exame\" INTEGER, \"Número de Canais\" INTEGER, "
        "\"Configuração do Amplificador\" TEXT, \"Configuração do Exame\" TEXT, \"Configuração do Tom\" TEXT)",
        "CREATE TABLE \"Sinais aquisitados\" (\"Código do Exame\" INTEGER, \"Código do Canal\" INTEGER, "
        "\"Sinal Aquisitado\" TEXT, \"Fundo de Escala\" REAL, \"Fundo de Escala Selecionado\" REAL, offset REAL, "
        "\"Número de Estímulos Gerados\" INTEGER, \"Número de Estímulos Promediados\" INTEGER)",
        "CREATE TABLE \"Resultados da análise\" (\"Código do Exame\" INTEGER, \"Código do Canal\" INTEGER, "
        "\"Código do Resultado\" INTEGER, \"Tipo do Resultado\" INTEGER, \"Forma do Resultado\" INTEGER, "
        "\"Latência\" REAL, Amplitude REAL)"};
    std::vector<std::pair<QString, QVariantList>> linhas;
    if (c.tem_linha)
        linhas.push_back({"INSERT INTO \"Dados gerais da consulta\" VALUES (?,?,?,?)",
                          {c.data, c.ultimo, c.historia, c.avaliacao}});
    for (const exame& e : c.exames)
        linhas.push_back({"INSERT INTO \"Lista de exames\" VALUES (?,?,?,?,?)",
                          {e.codigo, e.canais, texto(e.amplificador), texto(e.texto), texto(e.tom)}});
    for (const sinal& s : c.sinais)
        linhas.push_back({"INSERT INTO \"Sinais aquisitados\" VALUES (?,?,?,?,?,?,?,?)",
                          {s.exame, s.canal, texto(s.amostras), s.fundo, s.fundo_selecionado, s.offset, s.gerados,
                           s.promediados}});
    for (const resultado& r : c.resultados)
        linhas.push_back({"INSERT INTO \"Resultados da análise\" VALUES (?,?,?,?,?,?,?)",
                          {r.exame, r.canal, r.codigo, r.tipo, r.forma, r.latencia, r.amplitude}});
    if (c.tabela_eeg) {
        ddl << "CREATE TABLE \"Sinais aquisitados EEG\" (\"Sinal aquisitado EEG C1\" TEXT, "
               "\"Sinal aquisitado EEG C2\" TEXT)";
        linhas.push_back({"INSERT INTO \"Sinais aquisitados EEG\" VALUES (?,?)", {texto(c.eeg1), texto(c.eeg2)}});
    }
    banco(caminho, ddl, linhas);
}

// The whole archive `zip`, its databases written in `pasta` first: the
// list, the two files the import does not read, a "PEP" database per
// patient and the consultations; `extras` are further (name, bytes) files.
inline void monta_arquivo(const QString& pasta, const QString& zip, const std::vector<std::pair<int, QString>>& lista,
                          const std::vector<paciente>& pacientes, const std::vector<consulta>& consultas,
                          const QStringList& extras = {})
{
    QDir().mkpath(pasta);
    QStringList itens;
    const auto caminho = [&](const QString& nome) {
        itens << QDir(pasta).filePath(nome);
        return itens.back();
    };
    ASSERT_NO_FATAL_FAILURE(banco_lista(caminho("PEEXLISPAC.MDB"), lista));
    for (const char* outro : {"PEEXLISCON.MDB", "PEPACIENTE.MDB"}) {
        QFile f(caminho(outro));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not read");
    }
    for (const paciente& p : pacientes)
        ASSERT_NO_FATAL_FAILURE(banco_paciente(caminho(QStringLiteral("PEP%1.MDB").arg(p.codigo, 5, 10, QChar('0'))), p));
    for (const consulta& c : consultas)
        ASSERT_NO_FATAL_FAILURE(banco_consulta(caminho(c.arquivo), c));
    for (const QString& e : extras) {
        QFile f(caminho(e));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("extra");
    }
    platform::ZipCreator z;
    z.ZIPFile = zip;
    z.itens = itens;
    ASSERT_TRUE(z.criar()) << z.erro().toStdString();
}

} // namespace arq10
