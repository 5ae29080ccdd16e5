#pragma once
// The records window's commands that need no window: what the toolbar does
// to a pressed key around its command, the standard-text list kinds that
// the three list commands open, the status-bar hint under the pointer, the
// trace count of a consultation, and the windows of other parts of the
// program that the acquisition, print and map commands open.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The kind of standard-text list on display (0 clinical histories, 1 final
// evaluations, 2 diagnoses) and what the report viewer prints (0 exam
// report, 1 clinical-history list, 2 final-evaluation list, 3 diagnosis
// list, 4 map by patient, 5 map by date).
extern uint8_t g_byt_tipo_lista_modelos;
extern uint8_t g_tipo_relatorio;

namespace records {

// ---- Toolbar dispatch --------------------------------------------------------
// What the toolbar does to the pressed key around its command.
enum class TeclaEmVolta {
    DesabilitaEHabilita,   // disabled before, enabled after whatever the command did
    RestauraExclusao,      // the delete keys: enabled after only when the command allows it
    DesabilitaAntes,       // the move keys: disabled before, left as the move sets them
    Intocada,              // not touched
};

struct ComandoTecla {
    QString key;
    TeclaEmVolta em_volta;
};

// Every key with a command, in the order the dispatch compares them; a key
// not listed does nothing.
const std::vector<ComandoTecla>& comandos_teclas();
// The entry of a key (compared exactly), nullopt when none.
std::optional<ComandoTecla> comando_tecla(const QString& key);

// ---- Standard-text lists ------------------------------------------------------
struct ListaModelos {
    uint8_t tipo_lista;  // g_byt_tipo_lista_modelos
    uint8_t relatorio;   // g_tipo_relatorio while the list is shown
};
inline constexpr ListaModelos k_lista_historia_clinica{0, 1};
inline constexpr ListaModelos k_lista_avaliacao_final{1, 2};
inline constexpr ListaModelos k_lista_diagnostico{2, 3};

// ---- Toolbar hint --------------------------------------------------------------
// A toolbar button as the hint search sees it: its horizontal extent and
// its hint string (0: none, as separators and the maker-page keys).
struct BotaoDica {
    int left = 0;
    int width = 0;
    int tag = 0;
};
// The hint for the pointer at `x`, the buttons searched in order: the
// first button spanning x (both edges included) that has a hint gives its
// string number; a spanning button without one clears the panel (0) and
// the search goes on. nullopt when no button spans x: the panel keeps its text.
std::optional<int> dica_na_posicao(const std::vector<BotaoDica>& botoes, int x);

// ---- Acquisition ----------------------------------------------------------------
// Trace rows of a consultation, of every exam type. Throws platform::RuntimeError.
int contar_tracos_consulta(int32_t id_indice_consulta);

// The windows of other parts of the program that the records window's
// commands open. Each is set by the program once that window exists; while
// one is empty its command does nothing and its toolbar key and menu item
// stay disabled.
struct JanelasComandos {
    // Loads every trace of the consultation into the trace records. With
    // `total` above 0 the loader shows the loading notice with that maximum
    // and advances it per trace row; with 0 it shows none.
    std::function<void(int32_t id_paciente, int32_t id_indice_consulta, int total)> carregar_exames;
    // Shows the acquisition window modelessly for the current consultation
    // (after the main window's analysis menu is shown and its calibration
    // menus disabled).
    std::function<void()> mostrar_aquisicao;
    // Enables or disables the main window while the traces load.
    std::function<void(bool)> habilitar_janela_principal;
    // The print dialog, modal; and the acquisition window's print command.
    std::function<void()> imprimir;
    std::function<void()> imprimir_aquisicao;
    // The consultation map, modal.
    std::function<void()> mapa;
};

} // namespace records
