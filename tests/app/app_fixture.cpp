#include "app_fixture.h"

#include "database/database.h"
#include "platform/registry.h"
#include "platform/startup_globals.h"
#include "records/records_state.h"

#include <QDir>
#include <QSqlError>

void StartFixture::SetUp()
{
    QDir().mkpath(programa());
    g_modulo_ativo = 0;
    g_boo_modo_ajuste = g_boo_modo_debug = g_boo_exportar_sinais = false;
    // No test reaches the maker's server: the update check-in is marked
    // done, and the tests that need the server serve it on 127.0.0.1.
    grava_ini(QStringLiteral("Atualizacao"), QStringLiteral("Flag"), QStringLiteral("OK"));
}

void StartFixture::TearDown()
{
    gsub__desconecta_bd();
    platform::registro_usar_arquivo(QString());
    g_modulo_ativo = 0;
}

opcoes_inicio StartFixture::opcoes(const QString& linha)
{
    opcoes_inicio o;
    o.pasta_programa = programa();
    o.arquivo_registro = registro();
    o.arquivo_lock = lock();
    o.linha_comando = linha;
    o.espera_splash_ms = 0;
    o.encerrar = [this](int codigo) { encerrados_.push_back(codigo); };
    return o;
}

QString StartFixture::ini(const QString& secao, const QString& chave) const
{
    QSettings s(registro(), QSettings::IniFormat);
    s.beginGroup(secao);
    return s.value(chave).toString();
}

void StartFixture::grava_ini(const QString& secao, const QString& chave, const QString& valor) const
{
    QDir().mkpath(QFileInfo(registro()).absolutePath());
    QSettings s(registro(), QSettings::IniFormat);
    s.beginGroup(secao);
    s.setValue(chave, valor);
}

namespace {
template <class F>
void com_banco(const QString& banco, F f)
{
    const QString nome = QStringLiteral("test_app_consulta");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(banco);
        EXPECT_TRUE(db.open()) << banco.toStdString();
        database::register_name_collation(db);
        f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}
} // namespace

QVariant StartFixture::consulta(const QString& banco, const QString& sql, const QVariantList& valores) const
{
    QVariant r;
    com_banco(banco, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const auto& v : valores)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        if (q.isSelect() && q.next())
            r = q.value(0);
    });
    return r;
}

void StartFixture::executa(const QString& banco, const QString& sql, const QVariantList& valores) const
{
    consulta(banco, sql, valores);
}
