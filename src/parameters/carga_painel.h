#pragma once
// Moving a configuration between the parameter panel and the records:
// filling the panel's fixed lists, showing one exam type and ear channel
// of a settings record, reading the panel back into a settings record or
// into a trace record, and the EEG amplifier lists both ways.
#include "acquisition/trace_record.h"
#include "config/typ_ini.h"
#include "parameters/painel_parametros.h"

#include <QString>
#include <array>
#include <cstdint>
#include <set>

// Fills the panel's fixed lists (tone frequencies, paradigm, polarities,
// envelopes, notch lists; the EEG notch lists too) and selects the first
// tone frequency of each tone list.
void gsub__carrega_conteudo_combos_configuracao_exame(parametros::PainelParametros& p);

// Stored levels that the loaded configuration's own calibrated maxima held
// down (a calibration changed since they were stored); -1 where the level
// loaded as stored.
struct NiveisLimitados {
    int estimulo_gravado = -1, estimulo_mostrado = -1;
    int mascaramento_gravado = -1, mascaramento_mostrado = -1;
    bool algum() const { return estimulo_gravado >= 0 || mascaramento_gravado >= 0; }
};

// The operator's notice of a trace whose stored levels its maxima held
// down: which trace, which levels. Told once per trace and stored level in
// the life of the object (a window opening), however often it is shown.
class AvisoNiveisLimitados {
public:
    // The notice's text, or "" when nothing was held down or this trace's
    // levels were told already.
    QString aviso(int32_t consulta, uint8_t tipo, uint8_t tracado, const QString& fone, const NiveisLimitados& n);

private:
    std::set<std::array<int, 7>> avisados_;
};

// Shows exam type `tipo`, channel `canal` of `ini` in the panel. Sliders
// and most lists take the value and keep it in their Tag; "---" leaves a
// control as it was. `lbl__amplitude_tracado_valor`, when given, takes the
// record's full scale. The context that bounds the levels (stimulus page,
// tones, transducer) is loaded first and the maxima refitted to it; the
// intensity and masking come last, against those maxima, and `limitados`
// (when given) receives any level they held down. Errors end in the
// standard error box; the result is false then (the panel holds part of
// the record), true when every value was taken.
bool gsub_carrega_valores_padroes_configuracao_exame(uint8_t tipo, const typ__ini& ini, uint8_t canal,
                                                     parametros::PainelParametros& p,
                                                     QString* lbl__amplitude_tracado_valor = nullptr,
                                                     NiveisLimitados* limitados = nullptr);

// Reads the panel back into exam type `tipo`, channel `canal` of `ini`
// and its transducer name. Nothing is validated here.
void gsub__carrega_type_ini_configuracao_exame_controles(uint8_t tipo, typ__ini& ini, uint8_t canal,
                                                         const parametros::PainelParametros& p);

// EEG amplifier lists: record into lists (both sides from one channel
// entry), lists into record, and the acquisition window's load from the
// EEG element (left lists from entry 1, right lists from entry 2).
void gsub__carrega_controles_configuracao_exame_EEG(uint8_t tipo, const typ__ini& ini, uint8_t canal,
                                                    parametros::ListasEEG& l);
void gsub__carrega_type_configuracao_exame_controles_EEG(uint8_t tipo, typ__ini& ini, uint8_t canal,
                                                         const parametros::ListasEEG& l);
void gsub__carrega_controles_EEG(const typ__ini& ini, parametros::ListasEEG& l);

// Copies the panel into trace (`tipo`, `tracado`) of `ondas`: the ear from
// the two key flags (neither pressed keeps it), the fields of the stimulus
// kind in use, "---" for the others.
void gsub__carrega_type_ondas_configuracao_exame_controles(uint8_t tipo, uint8_t tracado,
                                                           typ__ondas_matriz& ondas,
                                                           const parametros::PainelParametros& p,
                                                           bool esquerdo, bool direito);
// The same with the panel's own ear keys.
void gsub__carrega_type_ondas_configuracao_exame_controles(uint8_t tipo, uint8_t tracado,
                                                           typ__ondas_matriz& ondas,
                                                           const parametros::PainelParametros& p);
