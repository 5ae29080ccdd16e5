#pragma once
// The report copies of a patient as the records window lists them: the
// rows of consulta_laudos joined to their consultations, the file each row
// names inside the "laudos" folder, and the removal of a copy.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace laudos {

struct copia {
    QString gerado_em;      // the copy's date, dd/MM/yyyy
    QString hora;           // HH:mm:ss
    QString data_consulta;  // the consultation's date, dd/MM/yyyy
    QString nome_arquivo;
    qint64 id = 0;          // id_consulta_laudos
};

// Every copy of the patient's consultations, day ascending and, within a
// day, time descending. Throws platform::RuntimeError on a failed read.
std::vector<copia> fun__carrega_copias(int32_t id_paciente);

// The file of a stored name inside "<data folder>/laudos"; nullopt when the
// name would lead outside it.
std::optional<QString> caminho_copia(const QString& pasta_dados, const QString& nome_arquivo);
// The path shown in the questions ("<data folder>/laudos/<name>").
QString caminho_mostrado(const QString& pasta_dados, const QString& nome_arquivo);

// The two questions of the delete command.
QString pergunta_excluir(const QString& caminho);
QString pergunta_sem_arquivo(const QString& caminho);

enum class exclusao { removida, arquivo_preso, falhou };
// Removes the copy: its file first (when `caminho` names one that exists),
// then its row. A file that cannot be removed keeps its row.
exclusao exclui_copia(qint64 id, const std::optional<QString>& caminho);

} // namespace laudos
