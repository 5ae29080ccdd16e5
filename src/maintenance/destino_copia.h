#pragma once
// What the backup windows share: the proposed archive names, the file
// filters, the disk the archive goes to (free space, kind of drive) and
// the choice of the destination archive with its refusals.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace maintenance {

// "cs" + ddMMyy + ".zip" (database) and "cs_reg_" + ddMMyy + ".zip" (settings).
QString nome_padrao_copia_banco(const QDate& data);
QString nome_padrao_copia_registro(const QDate& data);

// A filter written as the system writes it ("Texto|padrão|Texto|padrão")
// in the form of the file dialogs ("Texto;;Texto").
QString filtro_dialogo(const QString& filtro);

// Kinds of drive, numbered as the system numbers them.
enum TipoUnidade : int {
    UNIDADE_DESCONHECIDA = 0, UNIDADE_SEM_RAIZ = 1, UNIDADE_REMOVIVEL = 2, UNIDADE_FIXA = 3,
    UNIDADE_REDE = 4, UNIDADE_CDROM = 5,
};

// Where the disk facts come from; tests replace the functions.
struct AmbienteDisco {
    // Free megabytes of the disk that holds `caminho` (a file or folder).
    std::function<double(const QString&)> espaco_livre_mb;
    // Kind of the drive that holds `caminho`.
    std::function<int(const QString&)> tipo_unidade;
};
AmbienteDisco& ambiente_disco();
// Puts back the functions that ask the system.
void restaurar_ambiente_disco();

// A destination needs this much free space, in megabytes.
inline constexpr double kEspacoMinimoMb = 200.0;

// The operator's choice of the archive to write.
struct DestinoCopia {
    enum Situacao { Escolhido, Cancelado, Recusado } situacao = Cancelado;
    QString caminho;
    // 0x8000 (as a 16-bit value) on a removable or CD drive, 0 on a fixed
    // or network drive; `inalterado` for any other kind.
    int16_t multi_volume = 0;
    bool multi_volume_definido = false;
};

// The save dialog of the backup windows, asked again after a wrong
// extension or too little free space; refuses network paths and drives
// without a root folder with their messages (titled `titulo_janela`).
// A name without extension gets ".ZIP".
DestinoCopia escolher_destino_copia(const QString& titulo_dialogo, const QString& filtro, const QString& pasta_dados,
                                    const QString& nome_padrao, const QString& titulo_janela);

// The file dialog of the restore windows: an open dialog asked again
// after a wrong extension (the warning shows the path in upper case). ""
// when cancelled or when the name is empty or "*.zip".
QString escolher_arquivo_copia(const QString& titulo_dialogo, const QString& filtro, const QString& pasta_dados,
                               const QString& titulo_janela);

} // namespace maintenance
