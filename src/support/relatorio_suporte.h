#pragma once
// The support report "Quorvel.log": the facts gathered for the maker's
// technical support, every stored setting and the exam configuration of
// every exam type, as fixed-width text lines (Windows-1252, CR LF).
// Building the lines is separate from gathering the facts and from the
// file, so each can be checked alone.
#include "config/typ_ini.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace support {

// The text padded with blanks to `largura`: mode 0 after the text, mode 1
// before it, mode 2 half before it; the count is the width minus the
// length of the trimmed text, never negative; the text is never trimmed.
QString formata_caracter(const QString& texto, int largura, int modo);

// Everything the report shows besides the settings record.
struct dados_relatorio_suporte {
    QString titulo;                     // the program title (entry 1)
    QDateTime data_hora;
    QString versao_banco;               // informacoes_gerais.Versao_MDB
    QString tipo_sistema;               // informacoes_gerais.Tipo_Sistema
    QString versao_programa;            // "versão: 2.2.0  Calibrado em: <date>"
    QString fones;                      // "Esquerdo:<l>   Direito:<r>"
    QString num_pacientes = QStringLiteral("0");
    QString num_consultas = QStringLiteral("0");
    bool modulo_respondeu = false;
    QString resposta_firmware;          // the module's reply to "V" (up to 44 characters)
    std::array<std::array<QString, 4>, 7> offsets{};  // range, left, right, unused
    int32_t id_criterio = 0;            // analise(1).lng_id_criterio_analise
    std::optional<QString> nome_criterio;  // its Nome; nullopt when no row has that id
    QString versao_sistema_operacional;
    QString impressora = QStringLiteral("Não disponível.");
    QString processador;
    QString memoria;
    QString disco_total;
    QString disco_livre;
};

// " DADOVO: ... - ...  KELTO:  ... - ..." or the no-communication text.
QString texto_firmware(bool respondeu, const QString& resposta);
// "versão: 2.2.0  Calibrado em: <data>".
QString texto_versao_relatorio(const QString& data_calibracao);
// Bytes as megabytes with "#.0" (agrupado false) or "#,###.0" (true) in
// the current locale, then " Mb".
QString formata_mb(double bytes, bool agrupado);

// The report's lines up to and including the settings block.
QStringList linhas_relatorio_suporte(const dados_relatorio_suporte& d, const typ__ini& ini);
// The exam configuration listing that closes the report.
QStringList linhas_configuracao_exames(const typ__ini& ini);

// The report's file name.
inline const QString ARQUIVO_RELATORIO_SUPORTE = QStringLiteral("Quorvel.log");
// Where the report goes: the program folder when files can be created
// there (gfun__pasta_gravavel), else the data folder `pasta_dados`, where
// the program keeps its data (an installed program's folder is not the
// user's to write). The path of the file.
QString caminho_relatorio_suporte(const QString& pasta_programa, const QString& pasta_dados);

// Writes the lines (each ended by CR LF) in Windows-1252, replacing the
// file only when the whole report was written. False with `erro` set on
// failure.
bool gravar_relatorio(const QString& caminho, const QStringList& linhas, QString* erro = nullptr);

// Gathering from the database (main connection, slot "qry_tabela"):
// fills the database version, system type, counts and the criterion name;
// creates informacoes_gerais with its first row when it is missing.
// False when the table holds no row (the report must not be written).
bool coletar_dados_banco(dados_relatorio_suporte& d, int32_t id_criterio);
// The computer facts (operating system, printer, processor, memory and the
// drive of `pasta_programa`).
void coletar_dados_computador(dados_relatorio_suporte& d, const QString& pasta_programa);

} // namespace support
