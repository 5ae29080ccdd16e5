#pragma once
// A data folder with a real database (installed, connected, upgraded, with
// patients and consultations), the page logo, the settings store in a
// temporary file and the disk facts of the destination under the test's
// control.
#include "../common/test_support.h"

#include "platform/prompts.h"

#include <QLabel>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <optional>
#include <QVariantList>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace mnttest {

class MaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dados() const { return dir.file(QStringLiteral("dados")); }
    QString banco() const;
    QString logo() const;
    QString settings_file() const { return dir.file(QStringLiteral("Quorvel 2.2.ini")); }

    // Rows on the main connection.
    static int32_t add_patient(const QString& nome);
    static void add_consultation(int32_t id_paciente, const QString& data);
    static qint64 count(const QString& table);
    static QStringList patient_names();
    static void exec(const QString& sql, const QVariantList& values = {});

    // A database file like ours, elsewhere, with `pacientes` patients and
    // `consultas` consultations, and the backup archive of its folder.
    // `alterar` may change the copy's database before it is archived.
    QString make_backup(const QString& nome, int pacientes, int consultas, const QString& versao = "2.1.1",
                        const QVariant& tipo = QStringLiteral("QVR21"),
                        const std::function<void(QSqlDatabase&)>& alterar = {});

    // Files and folders of the data folder (names only).
    QStringList data_folder_entries() const;

    testsupport::TempDir dir;
    double espaco_livre = 1000.0;
    int tipo_unidade = 3;
};

// Runs the job of a backup window (`Janela`) with `destino` answering its
// save dialog: the status line it ends with, and in `mensagens` the boxes
// it showed.
template <class Janela>
QString run_backup(const QString& destino, QStringList* mensagens = nullptr)
{
    platform::PromptScript script;
    script.answer_file(destino);
    Janela janela;
    janela.tmr__status_Timer();
    if (mensagens)
        *mensagens = script.message_texts();
    return janela.lbl__status->text();
}

// The answers of a restore: Yes to the opening question, `arquivo` to the
// file dialog and, when given, `confirmacao` to the closing question.
struct RestoreAnswers : platform::PromptScript {
    RestoreAnswers(const QString& arquivo, std::optional<int> confirmacao)
    {
        answer_msgbox(platform::vbYes).answer_file(arquivo);
        if (confirmacao)
            answer_msgbox(*confirmacao);
    }
};

// A restore window (`Janela`) whose job has run with those answers; the
// script keeps what was asked. Taken apart as `auto& [script, janela]`.
template <class Janela>
struct RestoreRun {
    RestoreAnswers script;
    Janela janela;
    explicit RestoreRun(const QString& arquivo, std::optional<int> confirmacao = platform::vbYes)
        : script(arquivo, confirmacao)
    {
        janela.tmr__status_Timer();
    }
};

// Entry names of an archive, in order.
QStringList entry_names(const QString& archive);
// Writes an archive with exactly these entries (name, bytes).
bool write_zip(const QString& archive, const QList<QPair<QByteArray, QByteArray>>& entries);

} // namespace mnttest
