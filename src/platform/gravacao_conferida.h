#pragma once
// Writing a file the clinic keeps so that a full drive can never pass for a
// saved file. QSaveFile alone is not enough: a write cut short by the drive
// (or by a file-size limit) reports the bytes it took, and commit() renames
// the temporary file over the earlier one even after its flush failed. Here
// every write, the flush and the sync are checked, and the size on the drive
// is confirmed before the rename; on any failure the temporary file goes and
// the earlier file stays byte for byte.
#include <QByteArray>
#include <QString>

namespace platform {

// Why a checked write failed: the system's error number (errno) of the step
// that failed, which tells a full drive (platform::erro_gravacao), and the
// system's reason in words, in the operator's language (as "Arquivo muito
// grande"), for a message that shows it.
struct FalhaGravacao {
    int numero = 0;
    QString motivo;
};

// Replaces `caminho` by `conteudo` through a temporary file in the same
// folder and a rename. `privado`: the file is the owner's alone (0600), as
// every file holding patient data is, or its group's too in a shared folder
// (arquivo_privado.h). False when anything failed; `falha` then says why,
// for the message that says the file was not written.
bool grava_arquivo_conferido(const QString& caminho, const QByteArray& conteudo, FalhaGravacao& falha,
                             bool privado = false);
// The same, with only the reason in words (when given).
bool grava_arquivo_conferido(const QString& caminho, const QByteArray& conteudo, QString* motivo = nullptr,
                             bool privado = false);

// Whether `dados` is a whole PDF file: it opens with "%PDF-" and its last
// line that is not blank is "%%EOF". A PDF cut off anywhere fails this.
bool pdf_inteiro(const QByteArray& dados);

} // namespace platform
