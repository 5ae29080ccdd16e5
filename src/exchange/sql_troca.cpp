#include "exchange/sql_troca.h"

#include "database/chaves.h"
#include "database/database.h"
#include "platform/codec_1252.h"

namespace exchange::sql {

QStringList colunas(const QString& tabela)
{
    QSqlQuery q = executa(database::cnt_banco(), QStringLiteral("PRAGMA main.table_info(") + tabela + ")");
    QStringList nomes;
    while (q.next())
        nomes << q.value(1).toString();
    return nomes;
}

int32_t proxima_chave(const QString& tabela, const QString& chave)
{
    return int32_t(database::proxima_chave(database::cnt_banco(), tabela, chave));
}

void insere(const QString& tabela, const QStringList& colunas, const QVariantList& valores)
{
    QStringList marcas;
    QStringList nomes;
    for (const QString& c : colunas) {
        marcas << QStringLiteral("?");
        nomes << QLatin1Char('"') + c + QLatin1Char('"');
    }
    executa(database::cnt_banco(),
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(','), marcas.join(',')), valores);
}

int32_t insere_com_chave(const QString& tabela, const QString& chave, QStringList colunas, QVariantList valores)
{
    const int32_t id = proxima_chave(tabela, chave);
    colunas.prepend(chave);
    valores.prepend(id);
    insere(tabela, colunas, valores);
    return id;
}

void insere_de(const QString& tabela, const QSqlRecord& origem, const QVariantHash& fixos)
{
    QStringList nomes;
    QVariantList valores;
    QSqlQuery info = executa(database::cnt_banco(), QStringLiteral("PRAGMA main.table_info(") + tabela + ")");
    while (info.next()) {
        const QString c = info.value(1).toString();
        const bool bytes = info.value(2).toString().compare(QStringLiteral("BLOB"), Qt::CaseInsensitive) == 0;
        bool achou = false;
        for (auto it = fixos.cbegin(); it != fixos.cend(); ++it) {
            if (it.key().compare(c, Qt::CaseInsensitive) == 0) {
                nomes << c;
                valores << it.value();
                achou = true;
                break;
            }
        }
        if (achou)
            continue;
        const int i = origem.indexOf(c);  // letter case ignored
        if (i >= 0) {
            nomes << c;
            // Samples that an old archive kept as 8-bit text become bytes.
            const QVariant v = origem.value(i);
            valores << (bytes && v.typeId() == QMetaType::QString ? QVariant(platform::to_cp1252(v.toString())) : v);
        }
    }
    insere(tabela, nomes, valores);
}

} // namespace exchange::sql
