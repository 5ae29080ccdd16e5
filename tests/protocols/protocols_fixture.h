#pragma once
// A database in a temporary folder with the factory settings loaded, and
// the few rows the protocol tests build on: protocols, their exams with a
// stored configuration each, and a consultation's trace configuration.
#include "common/test_database.h"
#include "common/test_support.h"
#include "config/typ_ini.h"
#include "device/device_data.h"
#include "device/intensity.h"
#include "platform/prompts.h"
#include "platform/string_table.h"
#include "protocols/frm__22_roteiros.h"
#include "protocols/roteiros_dados.h"

#include <QTreeWidget>

#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace teste_roteiros {

using testdb::count;
using testdb::scalar;

class RoteirosDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(testdb::install_database(dir.path()));
        testdb::load_factory(QStringLiteral("TDH-39"), dir.path());
        g_ini = g_ini_fabrica;
        g_ini.str_gerais_escala_dB = QStringLiteral("SPL");
        g_ini.str_gerais_tipo_de_fone = QStringLiteral("TDH-39");
        define_dados_dispositivo(DadosDispositivo{});
        g_byt_tipo_exame_roteiro = 1;
        g_byt_usar_roteiro_aquisicao = 0;
        g_str_nome_roteiro_selecionado.clear();
    }
    void TearDown() override
    {
        define_dados_dispositivo(DadosDispositivo{});
        device::set_fonte_relacao_db(nullptr);
        testdb::clear_factory();
    }

    // No protocol, exam or configuration row: each case of a table starts
    // from an empty set.
    static void sem_roteiros()
    {
        testdb::exec("DELETE FROM roteiros_dados");
        testdb::exec("DELETE FROM Configuracao_Exame");
        testdb::exec("DELETE FROM roteiros");
    }
    // A protocol row.
    static void roteiro(int id, const QString& nome, int tipo)
    {
        testdb::exec("INSERT INTO roteiros (id_roteiro, Nome, id_tipo_exame) VALUES (?,?,?)", {id, nome, tipo});
    }
    // An exam of a protocol with its own configuration row (ear text from
    // the ear code, the factory values of the exam type's left channel,
    // `janela` as its time window).
    static void exame(int id_roteiro, int id_exame, int canal, int vezes, int tipo = 1,
                      const QString& janela = QString())
    {
        const int id_config = int(testdb::scalar("SELECT COALESCE(MAX(Id_Configuracao_Exame),0)+1 FROM "
                                                 "Configuracao_Exame").toInt());
        const int id_dados = int(testdb::scalar("SELECT COALESCE(MAX(id_roteiro_dados),0)+1 FROM roteiros_dados")
                                     .toInt());
        const QString ouvido = canal == 1 ? "Esquerdo" : canal == 2 ? "Direito" : "Ambos";
        QStringList colunas{"Id_Configuracao_Exame", "Str_Tipo_Exame", "str_ouvido", "Str_Tipo_de_Fone"};
        QVariantList valores{id_config, "Roteiro", ouvido, "TDH-39"};
        for (const campo_canal_exame& c : g_campos_canal_exame) {
            colunas << QString::fromLatin1(c.coluna);
            QString v = (g_ini_fabrica.exame[tipo].*c.membro)[1];
            if (QString::fromLatin1(c.coluna) == "Str_Janela_Temporal" && !janela.isEmpty())
                v = janela;
            valores << (v.isEmpty() ? QString("---") : v);
        }
        QString marcas;
        for (int i = 0; i < colunas.size(); ++i)
            marcas += i ? ",?" : "?";
        testdb::exec("INSERT INTO Configuracao_Exame (" + colunas.join(',') + ") VALUES (" + marcas + ")", valores);
        testdb::exec("INSERT INTO roteiros_dados (id_roteiro_dados, id_roteiro, id_exame, Id_Configuracao_Exame, "
                     "id_canal, Numero_de_vezes) VALUES (?,?,?,?,?,?)",
                     {id_dados, id_roteiro, id_exame, id_config, canal, QString::number(vezes)});
    }
    // A BERA trace `codigo` of consultation 10 with a configuration row of
    // its own (made as a protocol's, the protocol row then removed).
    static void tracado_da_consulta(int codigo)
    {
        exame(900, codigo, 1, 1);
        const int id_config = scalar("SELECT MAX(Id_Configuracao_Exame) FROM Configuracao_Exame").toInt();
        testdb::exec("DELETE FROM roteiros_dados WHERE id_roteiro=900");
        testdb::exec("UPDATE Configuracao_Exame SET Str_Tipo_Exame='Tracado' WHERE Id_Configuracao_Exame=?",
                     {id_config});
        testdb::exec("INSERT INTO Consulta_Lista_de_exames (Id_indice_consulta, Id_Tipo_Exame, Id_Exame, "
                     "Id_Configuracao_Exame, Id_Criterio_Analise, Id_faixa, str_ouvido_visualizado, "
                     "boo_checked_lista_exames, boo_filtro_digital, boo_linhas_comparacao, "
                     "boo_mostrar_raro_frequente) VALUES (10, 1, ?, ?, 1, 2, 'Esquerdo', 0, 0, 0, 0)",
                     {codigo, id_config});
    }

    testsupport::TempDir dir;
    platform::PromptScript script;
};

inline QString res(int n) { return platform::LoadResString(n); }

// The rows of the protocol window's exam list, as shown.
inline QStringList linhas(const frm__22_roteiros& w)
{
    QStringList l;
    for (int i = 0; i < w.lsv__exames_roteiro->topLevelItemCount(); ++i)
        l << w.lsv__exames_roteiro->topLevelItem(i)->text(0);
    return l;
}

} // namespace teste_roteiros
