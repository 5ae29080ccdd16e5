#pragma once
// A fresh QUORVEL.MDB in a temporary data folder, created and upgraded by
// the database layer, with helpers that add patients, requesters,
// consultations, texts and traces with bound values.
#include "../common/test_support.h"
#include "support/impressao_qt.h"
#include "records/frm__22_cadastro.h"

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <QTabBar>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace recfix {

struct Textos {
    QVariant diagnostico, historia, avaliacao;
};

class RecordsDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    int paciente(const QString& nome, const QVariant& nascimento = QStringLiteral("1980-05-10"),
                 const QVariant& sexo = 1, const QVariant& endereco = QStringLiteral("Rua A, 1"),
                 const QVariant& bairro = QStringLiteral("Centro"));
    int clinica(const QString& nome, const QVariant& bairro = QStringLiteral("Bela Vista"));
    int consulta(int id_paciente, const QDate& data, int id_clinica = 0);
    void historico(int id_consulta, int tipo, const Textos& t);
    void traco(int id_consulta, int tipo);
    // The stored texts of a pair, nullopt when it has no row.
    std::optional<Textos> ler_historico(int id_consulta, int tipo) const;
    int contar_historicos() const;
    void exec(const QString& sql, const QVariantList& values = {}) const;
    // First column of the first row (invalid QVariant when none).
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;
    int count(const QString& table) const;
    QSqlDatabase db() const;

    testsupport::TempDir dir;
};

// Resets the program-wide selection and guards as at start.
void limpar_estado_global();

// The records window over the fixture database, "today" on 15/03/2012,
// its hooks recording the hint line, the exit, the tray icon and the menus.
class RecordsWindow : public RecordsDb {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    frm__22_cadastro& abrir_janela(bool debug = false);
    template <class T> T* c(const char* nome) const;
    QStringList abas(const char* nome) const;

    records::RecordsFrameHooks hooks;
    std::unique_ptr<frm__22_cadastro> w;
    QString dica;
    int encerrado = 0;
    int icone_removido = 0;
    QMap<QString, bool> menus;
};

// The child widget of that object name (the test fails when there is none).
template <class T> T* filho(const QObject* janela, const char* nome)
{
    T* x = janela->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(x, nullptr) << nome;
    return x;
}
// The captions of a tab bar, in order.
QStringList abas(const QTabBar* t);

template <class T> T* RecordsWindow::c(const char* nome) const { return filho<T>(w.get(), nome); }
inline QStringList RecordsWindow::abas(const char* nome) const { return recfix::abas(c<QTabBar>(nome)); }

} // namespace recfix
