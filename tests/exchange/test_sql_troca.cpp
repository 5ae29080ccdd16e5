// Copying archive rows into the installed tables: inside one import the
// columns and statements are found once and reused, and every row must
// still come out as it does when each is copied on its own.
#include "exchange_fixture.h"

#include "database/database.h"
#include "exchange/sql_troca.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace extest;

namespace {

// A source row with these (field, value) pairs, in order.
QSqlRecord linha(const QList<QPair<QString, QVariant>>& campos)
{
    QSqlRecord r;
    for (const auto& [nome, valor] : campos) {
        QSqlField f(nome, valor.metaType());
        f.setValue(valor);
        r.append(f);
    }
    return r;
}

// Rows of different shapes, letter case and fixed values, one after the
// other, as an archive of several versions would bring them.
void copia_casos()
{
    using exchange::sql::insere_de;
    insere_de("clinica", linha({{"ID_CLINICA", 90}, {"Nome", "Aurora"}, {"Endereco", "Rua A"}}), {{"id_clinica", 1}});
    insere_de("clinica", linha({{"id_clinica", 91}, {"nome", "Bela"}}), {{"id_clinica", 2}});
    insere_de("clinica", linha({{"ID_CLINICA", 92}, {"Nome", "Cruz"}, {"Endereco", "Rua C"}}), {{"id_clinica", 3}});
    insere_de("clinica", linha({{"Nome", "Dora"}, {"Endereco", "Rua D"}, {"cidade", "Natal"}}),
              {{"Id_Clinica", 4}, {"Telefone", "555"}});
    insere_de("clinica", linha({{"ID_CLINICA", 94}, {"Nome", "Eva"}, {"Endereco", "Rua E"}}),
              {{"id_clinica", 5}, {"endereco", "fixo"}});
    insere_de("clinica", linha({{"ID_CLINICA", 95}, {"Nome", "Fia"}, {"Endereco", QVariant()}}), {{"id_clinica", 6}});
}

QString clinicas()
{
    QSqlQuery q(database::cnt_banco());
    q.exec("SELECT id_clinica, nome, endereco, telefone, cidade, bairro FROM clinica ORDER BY id_clinica");
    QString r;
    while (q.next()) {
        for (int k = 0; k < 6; ++k)
            r += (q.isNull(k) ? QStringLiteral("NULL") : q.value(k).toString()) + QLatin1Char('|');
        r += QLatin1Char('\n');
    }
    return r;
}

using SqlTroca = ExchangeDb;

TEST_F(SqlTroca, RowsCopiedInsideOneImportComeOutAsEachCopiedAlone)
{
    exec("DELETE FROM clinica");
    copia_casos();
    const QString sozinhas = clinicas();
    EXPECT_EQ(sozinhas, QStringLiteral("1|Aurora|Rua A|NULL|NULL|NULL|\n"
                                       "2|Bela|NULL|NULL|NULL|NULL|\n"
                                       "3|Cruz|Rua C|NULL|NULL|NULL|\n"
                                       "4|Dora|Rua D|555|Natal|NULL|\n"
                                       "5|Eva|fixo|NULL|NULL|NULL|\n"
                                       "6|Fia|NULL|NULL|NULL|NULL|\n"));

    exec("DELETE FROM clinica");
    {
        const exchange::sql::sessao_importacao sessao;
        copia_casos();
        // The keys each row takes see the rows added before it.
        EXPECT_EQ(exchange::sql::proxima_chave("clinica", "id_clinica"), 7);
        exchange::sql::insere("clinica", {"id_clinica", "nome"}, {7, "Gil"});
        EXPECT_EQ(exchange::sql::proxima_chave("clinica", "id_clinica"), 8);
    }
    EXPECT_EQ(clinicas(), sozinhas + QStringLiteral("7|Gil|NULL|NULL|NULL|NULL|\n"));
}

TEST_F(SqlTroca, AFailedRowInsideAnImportIsReportedAndTheNextRunsAgain)
{
    exec("DELETE FROM clinica");
    const exchange::sql::sessao_importacao sessao;
    exchange::sql::insere("clinica", {"id_clinica", "nome"}, {1, "Ana"});
    // The same key again: the kept statement reports the store's refusal...
    EXPECT_THROW(exchange::sql::insere("clinica", {"id_clinica", "nome"}, {1, "Bia"}), std::exception);
    // ...and runs again with the next values.
    exchange::sql::insere("clinica", {"id_clinica", "nome"}, {2, "Bia"});
    EXPECT_EQ(clinicas(), QStringLiteral("1|Ana|NULL|NULL|NULL|NULL|\n2|Bia|NULL|NULL|NULL|NULL|\n"));
}

} // namespace
