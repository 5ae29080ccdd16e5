#pragma once
// A KELTO acquisition module in software: takes the bytes the program
// sends, answers every command as the module does, and can be told to
// misbehave (no reply, short or late replies, wrong checksums, wrong epoch
// lengths, sound-board time-outs, warm-up, busy, broken EEG frames).
//
// The protocol logic lives here, free of any device, so that it can be
// tested by feeding bytes; the program around it (main.cpp) puts it on a
// pseudo-terminal.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <random>

namespace simulator {

// Faults and settings of one simulator run.
struct Options {
    QSet<char> no_reply;          // commands answered with nothing
    QSet<char> short_reply;       // commands answered one byte short
    QSet<char> bad_checksum;      // "T", "P", "R": checksum off by one
    int late_ms = 0;              // delay of every reply (late_commands, or all when empty)
    QSet<char> late_commands;
    char reply_E = 'R';           // 'R', 'T' (warming up), 'X' (sound board)
    char reply_I = 'I';           // 'I' or 'X'
    int busy_count = 0;           // the first busy_count answers to "S" are "O"
    char reply_S = 'L';           // answer to "S" once not busy: 'L' or 'C'
    int epoch_length_delta = 0;   // bytes added to (or taken from) every epoch
    QByteArray tone_reply;        // forced reply to the test tones ("XX", "0X"...)
    bool bad_eeg_marks = false;   // every EEG frame mark is wrong
    int bad_eeg_every = 0;        // every n-th EEG frame has a wrong mark
    bool bad_c_echo = false;      // answer "C" with a 40-byte reply
    bool odd_ball_wrong = false;  // "O" answers counts that never match
    int eeg_rate = 0;             // EEG frames per second; 0 = as asked with "W"
    int stimuli_per_epoch = 10;   // stimuli added between two "R"
    double noise_uv = 0;          // EEG noise in µV (rms); <0 = none, 0 = default
    uint32_t seed = 0;            // random seed; 0 = from the clock
    QString serial = QStringLiteral("KELTOC01234");
    QString calibration_version = QStringLiteral("2.10");
    // Calibration bench: the two bytes answered to the temperature reads
    // (left, right; low byte first), the byte answered to the
    // patient-return read, the answer to "L", and a file that receives the
    // journal line by line.
    QByteArray temperature_left = QByteArray("\xFA\x00", 2);   // 25.0 degrees
    QByteArray temperature_right = QByteArray("\x06\x01", 2);  // 26.2 degrees
    uint8_t patient_return = 1;
    char reply_L = 'L';
    QString journal_path;
    // File that receives, one line each, the brainstem waves of every
    // acquisition (linha_verdade).
    QString truth_path;
    // When set, every brainstem wave stands this many ms past the upper
    // bound of its norm (mean latency plus tolerance) instead of within it,
    // still inside its search window: a delayed response.
    std::optional<double> bera_late_ms;
};

// The module's identification in answer to "V": 44 characters, a field
// in each place a reader takes one (counting from 1):
//    1-6   "DADOVO"     the sound generator          7  blank
//    8-12  "v1.20"      its firmware version        13  blank
//   14-21  "14/03/11"   its firmware date           22  blank
//   23-30  "KELTO   "   the acquisition module
//   31-35  "v" and the module's firmware version (32-35, `version`)
//                                                   36  blank
//   37-44  "27/03/12"   the module's firmware date
inline const QByteArray kFirmwareGerador = QByteArrayLiteral("DADOVO");
inline const QByteArray kFirmwareGeradorVersao = QByteArrayLiteral("v1.20");
inline const QByteArray kFirmwareGeradorData = QByteArrayLiteral("14/03/11");
inline const QByteArray kFirmwareModulo = QByteArrayLiteral("KELTO");
inline const QByteArray kFirmwareModuloData = QByteArrayLiteral("27/03/12");
QByteArray firmware_reply(const QString& version);

// Parses command-line options (see the README); `error` gets the reason
// when an option is not understood.
std::optional<Options> parse_options(const QStringList& args, QString* error = nullptr);
QString usage();

// One reply: bytes to write after `delay_ms`.
struct Reply {
    QByteArray bytes;
    int delay_ms = 0;
};

// Stimulation and acquisition settings the module holds after "C".
struct Configuracao {
    int promediacoes = 0;
    int taxa_estimulo_decimos = 0;
    char tipo_estimulo = 'c';
    int duracao = 0;
    int freq_tom = 0;
    char polaridade = 'r';
    int intensidade_db = 0;
    int mascaramento_db = 0;
    char ouvido = 'a';
    int taxa_aquisicao = 0;
    int limite_ruido = 0;
    int janela_ms = 0;
    int codigo_exame = 0;
    bool valida = false;
};

// Epoch geometry of a configuration: samples per channel block, blocks
// (2, or 4 for the odd-ball exams) and the reply length.
struct GeometriaEpoca {
    int amostras_por_bloco = 0;
    int blocos = 2;
    int cabecalho = 7;
    int comprimento = 0;
};
GeometriaEpoca geometria_epoca(const Configuracao& c);
Configuracao decodifica_configuracao(const QByteArray& bloco32);

// Full-scale µV of a gain code of the amplifier block (15 = 10µV ... 9 = 1mV).
double fundo_escala_uv(int codigo_ganho);

// Waves I, III and V of a brainstem response: latency in ms of the wave's
// crest (0 when the wave is absent), its tolerance and its search window,
// all from the built-in adult criterion's range for the intensity (the
// first range whose lower bound is at or above it, else the highest, as
// the peak search chooses).
struct OndasBera {
    int intensidade_db = 0;
    double latencia[3] = {0, 0, 0};  // I, III, V
    double desvio[3] = {0, 0, 0};
    double janela_inicio[3] = {0, 0, 0};
    double janela_fim[3] = {0, 0, 0};
};
OndasBera ondas_bera_criterio(int intensidade_db);

// How far inside its search window a wave's crest is kept, so that the
// fall before it and the rise after it lie in the window too.
inline constexpr double kMargemJanelaBeraMs = 0.1;

// The waves of one acquisition drawn from the criterion's: `u` in −1..1
// moves every wave by the same share of half its tolerance (a person's
// conduction moves the whole complex); with `alem_da_norma` each wave
// stands that many ms past its norm's upper bound instead. Either way a
// crest stays kMargemJanelaBeraMs inside its window.
OndasBera ondas_bera_sorteadas(const OndasBera& criterio, double u, std::optional<double> alem_da_norma);

// The brainstem response in µV at t ms of waves `o` at intensity `db`
// (`ipsi`: the stimulated side, which alone carries wave I). Every wave
// is a crest at its latency: I and III nearly symmetric, V with a slow
// rise and a steep fall into the broad trough after it.
double resposta_bera_uv(const OndasBera& o, double db, bool ipsi, double t_ms);

// The line of the truth file for the waves of one brainstem acquisition:
// "BERA", the intensity in dB, then "I", "III" and "V" each followed by
// its latency in ms with three decimals (0.000 for an absent wave), as
// "BERA 80 I 0.000 III 4.013 V 6.031".
QString linha_verdade(const OndasBera& o);

// One whole message the module received: the command byte and its
// parameter bytes, and whether the module was in calibration mode.
struct EntradaDiario {
    QByteArray mensagem;
    bool calibracao = false;
};
// The journal line of a message: the command as its letter (A-Z, 0, 1)
// or its decimal code, then each parameter byte in decimal, separated by
// blanks; "[fora] " in front when the module was not in calibration mode.
QString linha_diario(const EntradaDiario& e);

// What the calibration commands last set (-1: never set since start).
struct EstadoHardware {
    int atenuador_1db[2] = {-1, -1};   // left, right
    int atenuador_10db[2] = {-1, -1};  // 255: mute
    int dac[2] = {-1, -1};
    int rele = -1;                     // 0 off, 255 on
    bool seno = false;                 // continuous sine playing (until "F")
    int seno_palavra = 0;              // frequency word (1.335 Hz steps)
    char seno_canal = 0;               // 'E' or 'D'
    int disparos = 0;                  // single stimuli fired
    bool estimulo = false;             // stimulating after "I" (and "R"), until "F"
};

class ModuleSimulator {
public:
    explicit ModuleSimulator(Options options = Options());

    // Takes bytes from the program; returns the replies they caused, in order.
    QList<Reply> feed(const QByteArray& bytes);

    // Streams: after "W" EEG frames, after "M" impedance readings, until "F".
    enum class Stream { None, Eeg, Impedance };
    Stream stream() const { return stream_; }
    // Milliseconds between two stream chunks, and the next chunk.
    int stream_interval_ms() const;
    QByteArray next_stream_chunk();

    // State, for tests.
    bool acquiring() const { return acquiring_; }
    bool calibration_mode() const { return calibration_mode_; }
    const Configuracao& configuracao() const { return config_; }
    QByteArray amplifier_block() const { return amplifier_; }
    QByteArray sequencia_oddball() const { return oddball_; }
    // Commands received, one letter (or byte) each, in order.
    const QByteArray& history() const { return history_; }
    int generated() const { return generated_; }
    // Every whole message, in order (also written to Options::journal_path).
    const QList<EntradaDiario>& diario() const { return diario_; }
    const EstadoHardware& estado_hardware() const { return hardware_; }
    int averaged() const { return averaged_; }

    // The synthetic averaged response in µV at time t (ms) for the current
    // configuration and channel (1 left, 2 right); rare selects the rare
    // response of the odd-ball exams. Positive is vertex-positive, which
    // the module delivers as counts below 2047.
    double resposta_uv(double t_ms, int canal, bool raro) const;

    // The brainstem waves of the current acquisition, drawn at its first
    // epoch (ondas_bera_sorteadas with a uniform share, or past the norm
    // with Options::bera_late_ms): where the crests of the response lie.
    // Empty before a brainstem acquisition.
    const std::optional<OndasBera>& verdade_bera() const { return verdade_bera_; }
    // Options::bera_late_ms for the acquisitions that follow.
    void define_bera_late(std::optional<double> ms) { opt_.bera_late_ms = ms; }

private:
    int payload_length(uint8_t command, const QByteArray& pending) const;
    QList<Reply> execute(const QByteArray& message);
    Reply make(const QByteArray& bytes, char command) const;
    QByteArray epoch();
    QByteArray checksum_reply(const QByteArray& samples, char command) const;

    Options opt_;
    QByteArray pending_;
    QByteArray history_;
    QByteArray amplifier_;
    QByteArray oddball_;
    Configuracao config_;
    Stream stream_ = Stream::None;
    bool acquiring_ = false;
    bool calibration_mode_ = false;
    int busy_left_ = 0;
    int generated_ = 0, averaged_ = 0;
    int generated_rare_ = 0, averaged_rare_ = 0;
    std::vector<uint32_t> sums_;
    int eeg_rate_ = 120;
    int eeg_frames_ = 0;
    int64_t eeg_ms_ = 0;
    int impedance_count_ = 0;
    std::mt19937 rng_;
    std::optional<OndasBera> verdade_bera_;
    QList<EntradaDiario> diario_;
    EstadoHardware hardware_;
    void registra(const QByteArray& mensagem);
    void executa_hardware(const QByteArray& mensagem);
};

} // namespace simulator
