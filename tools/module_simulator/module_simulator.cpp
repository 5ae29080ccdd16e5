/*
 * Plays the module's side of the serial protocol and synthesises the signals it would measure.
 * feed() gathers incoming bytes, cuts them into messages with payload_length(), logs each one and
 * passes it to execute(), which changes the state and shapes replies through make(). 'C' sets the
 * configuration and 'A' the gains that later epochs use; 'I' then clears the sums, each 'R' adds
 * stimuli and returns the running totals, and 'F' stops. 'W' and 'M' select a stream that the
 * caller collects with next_stream_chunk(). The brainstem waves come from the built-in criteria,
 * drawn once per acquisition.
 */
#include "module_simulator.h"

#include "database/criteria_seed.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cmath>

namespace simulator {

namespace {

constexpr double kPi = 3.14159265358979;
// Bounds the samples a table message is taken to hold, and so how long feed() waits for it: at
// most 2 + 2 x 16000 = 32002 parameter bytes for 'T'.
constexpr int kMaxAmostrasTabela = 16000;

// Low byte first, unsigned: the bytes 44 and 1 give 300. The casts matter where char is signed,
// since 200 would otherwise count as -56. Both pos and pos + 1 must lie inside the array.
int word_at(const QByteArray& b, int pos)
{
    return static_cast<uint8_t>(b.at(pos)) + 256 * static_cast<uint8_t>(b.at(pos + 1));
}

// Only the low 16 bits go out, so 70000 is sent as 4464.
void put_word(QByteArray& b, int value)
{
    b.append(static_cast<char>(value & 0xFF));
    b.append(static_cast<char>((value >> 8) & 0xFF));
}

void put_u32(QByteArray& b, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A one-character item is the command letter itself and a longer one a decimal code: "E, 238"
// gives 'E' and byte 238. A lone "0" is therefore the tone command '0', not byte 0. Items that are
// neither, such as "300", are dropped without an error.
QSet<char> letters(const QString& text)
{
    QSet<char> set;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p.size() == 1)
            set.insert(p.at(0).toLatin1());
        else if (!p.isEmpty()) {
            bool ok = false;
            const int code = p.toInt(&ok);
            if (ok && code >= 0 && code <= 255)
                set.insert(static_cast<char>(code));
        }
    }
    return set;
}

// A bump of height a (µV) centred at t0 with width s (ms).
double bump(double t, double t0, double s, double a)
{
    const double x = (t - t0) / s;
    // One width from the centre leaves 0.61 a, three widths about 0.01 a, so a bump is practically
    // over after three. The width must not be 0.
    return a * std::exp(-0.5 * x * x);
}

} // namespace

// Shown for --help and after an option error. A new option has to be added here and in
// parse_options(), which refuses every name it does not know.
QString usage()
{
    return QStringLiteral(
        "quorvel_module_simulator [options]\n"
        "Opens a pseudo-terminal, prints its path on the first line and answers as a KELTO module.\n"
        "  --no-reply=E,S,...     commands answered with nothing\n"
        "  --short=C,R,...        commands answered one byte short\n"
        "  --late=MS[:E,S,...]    delay replies (of the listed commands, or all) by MS ms\n"
        "  --bad-checksum=T,P,R   wrong checksum in the reply to these commands\n"
        "  --epoch-delta=N        add N bytes to every epoch (negative: shorter)\n"
        "  --e-reply=R|T|X        answer to \"E\" (T warming up, X sound-board time-out)\n"
        "  --i-reply=I|X          answer to \"I\"\n"
        "  --busy=N               answer \"O\" (busy) to the first N \"S\"\n"
        "  --status=L|C           answer to \"S\" when not busy (C calibration mode)\n"
        "  --tone-reply=XX        forced reply to the test tones \"0\" and \"1\"\n"
        "  --bad-eeg-marks        EEG frames without their \"B\" mark\n"
        "  --bad-eeg-every=N      every N-th EEG frame without its mark\n"
        "  --bad-c-echo           answer \"C\" with 40 bytes\n"
        "  --odd-ball-wrong       answer \"O\" with counts that never match\n"
        "  --eeg-rate=N           EEG frames per second (default: as asked by \"W\")\n"
        "  --stimuli=N            stimuli between two epochs (default 10)\n"
        "  --noise=UV             EEG noise in microvolts rms (negative: none)\n"
        "  --seed=N               random seed\n"
        "  --serial=KELTOCnnnnn   serial number answered to \"N\"\n"
        "  --firmware=TEXT        the module's firmware version in the answer to \"V\" (4 characters)\n"
        "  --l-reply=X            answer to \"L\" (calibration mode entered only with \"L\")\n"
        "  --temperature=B1,B2[:B1,B2]  bytes answered to the left [and right] temperature reads\n"
        "  --patient-return=N     byte answered to the patient-return read\n"
        "  --journal=FILE         write every message received to FILE, one line each\n"
        "  --truth=FILE           write the wave latencies of every brainstem acquisition to FILE, one line each\n"
        "  --bera-late=MS         put every brainstem wave MS ms past its norm (inside its search window)\n");
}

// The result is always 44 bytes long, with the version at offsets 31 to 34, right after the 'v'. A
// three-character version gets a trailing space and a fifth character is cut.
QByteArray firmware_reply(const QString& version)
{
    // Each field padded or cut to its columns, so that every reader finds
    // its characters where the module puts them.
    const auto campo = [](const QByteArray& texto, int largura) { return texto.leftJustified(largura, ' ', true); };
    QByteArray v;
    v += campo(kFirmwareGerador, 6) + ' ';
    v += campo(kFirmwareGeradorVersao, 5) + ' ';
    v += campo(kFirmwareGeradorData, 8) + ' ';
    v += campo(kFirmwareModulo, 8);
    v += 'v' + campo(version.toLatin1(), 4) + ' ';
    v += campo(kFirmwareModuloData, 8);
    return v;
}

// Stops at the first argument it does not understand and returns nothing, so a caller never gets
// half-read options. When an option is repeated, the later value replaces the earlier one.
std::optional<Options> parse_options(const QStringList& args, QString* error)
{
    Options o;
    for (const QString& arg : args) {
        // Only the first '=' separates name from value, so a file path may contain others.
        const int eq = arg.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? arg : arg.left(eq);
        const QString value = eq < 0 ? QString() : arg.mid(eq + 1);
        bool ok = true;
        // Branches that also test the value's length fall through to the last else when it is
        // wrong, so "--e-reply=RT" is refused just like an unknown name.
        if (name == QLatin1String("--no-reply"))
            o.no_reply = letters(value);
        else if (name == QLatin1String("--short"))
            o.short_reply = letters(value);
        else if (name == QLatin1String("--bad-checksum"))
            o.bad_checksum = letters(value);
        else if (name == QLatin1String("--late")) {
            const int colon = value.indexOf(QLatin1Char(':'));
            // "150:E,S" delays only those two replies by 150 ms. Plain "150" leaves the command
            // set empty, which make() takes to mean every command.
            o.late_ms = (colon < 0 ? value : value.left(colon)).toInt(&ok);
            if (colon >= 0)
                o.late_commands = letters(value.mid(colon + 1));
        } else if (name == QLatin1String("--epoch-delta"))
            o.epoch_length_delta = value.toInt(&ok);
        else if (name == QLatin1String("--e-reply") && value.size() == 1)
            o.reply_E = value.at(0).toLatin1();
        else if (name == QLatin1String("--i-reply") && value.size() == 1)
            o.reply_I = value.at(0).toLatin1();
        else if (name == QLatin1String("--busy"))
            o.busy_count = value.toInt(&ok);
        else if (name == QLatin1String("--status") && value.size() == 1)
            o.reply_S = value.at(0).toLatin1();
        else if (name == QLatin1String("--tone-reply"))
            o.tone_reply = value.toLatin1();
        else if (name == QLatin1String("--bad-eeg-marks"))
            o.bad_eeg_marks = true;
        else if (name == QLatin1String("--bad-eeg-every"))
            o.bad_eeg_every = value.toInt(&ok);
        else if (name == QLatin1String("--bad-c-echo"))
            o.bad_c_echo = true;
        else if (name == QLatin1String("--odd-ball-wrong"))
            o.odd_ball_wrong = true;
        else if (name == QLatin1String("--eeg-rate"))
            o.eeg_rate = value.toInt(&ok);
        else if (name == QLatin1String("--stimuli"))
            o.stimuli_per_epoch = value.toInt(&ok);
        else if (name == QLatin1String("--noise"))
            o.noise_uv = value.toDouble(&ok);
        else if (name == QLatin1String("--seed"))
            o.seed = value.toUInt(&ok);
        else if (name == QLatin1String("--serial"))
            o.serial = value;
        else if (name == QLatin1String("--firmware") && !value.isEmpty())
            o.calibration_version = value;
        else if (name == QLatin1String("--l-reply") && value.size() == 1)
            o.reply_L = value.at(0).toLatin1();
        else if (name == QLatin1String("--patient-return")) {
            const int n = value.toInt(&ok);
            // Checked before the cast below, which would turn 256 into 0.
            ok = ok && n >= 0 && n <= 255;
            o.patient_return = static_cast<uint8_t>(n);
        } else if (name == QLatin1String("--temperature")) {
            // "10,20:30,40" sets the left side to 10 and 20 and the right to 30 and 40. Without
            // the colon the right side keeps its default. Each loop also tests ok, so the first
            // bad byte ends them all.
            const QStringList lados = value.split(QLatin1Char(':'));
            ok = lados.size() <= 2;
            for (int i = 0; ok && i < lados.size(); ++i) {
                const QStringList b = lados[i].split(QLatin1Char(','));
                ok = b.size() == 2;
                QByteArray bytes;
                for (int k = 0; ok && k < 2; ++k) {
                    const int v = b[k].toInt(&ok);
                    ok = ok && v >= 0 && v <= 255;
                    bytes.append(static_cast<char>(v));
                }
                // A side is stored only once both of its bytes have proved valid.
                if (ok)
                    (i == 0 ? o.temperature_left : o.temperature_right) = bytes;
            }
        } else if (name == QLatin1String("--journal"))
            o.journal_path = value;
        else if (name == QLatin1String("--truth") && !value.isEmpty())
            o.truth_path = value;
        else if (name == QLatin1String("--bera-late")) {
            // Storing a value, even 0, switches the behaviour: with 0 the waves sit exactly at the
            // late edge of their norm instead of being drawn inside it.
            o.bera_late_ms = value.toDouble(&ok);
            ok = ok && *o.bera_late_ms >= 0;
        }
        else
            ok = false;
        if (!ok) {
            if (error)
                *error = QStringLiteral("option not understood: %1").arg(arg);
            return std::nullopt;
        }
    }
    return o;
}

// Turns an amplifier gain code into the voltage that moves a sample 2048 counts from the middle.
// Code 13 means 50 µV, so 1 µV is about 41 counts. Codes outside 9 to 15 count as 100 µV, the same
// as code 12.
double fundo_escala_uv(int codigo_ganho)
{
    switch (codigo_ganho) {
    case 15: return 10;
    case 14: return 20;
    case 13: return 50;
    case 12: return 100;
    case 11: return 200;
    case 10: return 500;
    case 9: return 1000;
    default: return 100;
    }
}

// Words are low byte first. Bytes 15, 16 and 21 to 31 are not decoded. A block of fewer than 32
// bytes gives the default configuration instead of reading past its end.
Configuracao decodifica_configuracao(const QByteArray& b)
{
    Configuracao c;
    if (b.size() < 32)
        return c;
    c.promediacoes = word_at(b, 0);
    c.taxa_estimulo_decimos = word_at(b, 2);
    c.tipo_estimulo = b.at(4);
    c.duracao = word_at(b, 5);
    c.freq_tom = word_at(b, 7);
    c.polaridade = b.at(9);
    // Read as unsigned so that a level above 127 does not turn negative.
    c.intensidade_db = static_cast<uint8_t>(b.at(10));
    c.mascaramento_db = static_cast<uint8_t>(b.at(11));
    c.ouvido = b.at(12);
    c.taxa_aquisicao = word_at(b, 13);
    c.limite_ruido = static_cast<uint8_t>(b.at(17));
    c.janela_ms = word_at(b, 18);
    c.codigo_exame = static_cast<uint8_t>(b.at(20));
    // A zero rate or window would leave an epoch without samples.
    c.valida = c.taxa_aquisicao > 0 && c.janela_ms > 0;
    return c;
}

GeometriaEpoca geometria_epoca(const Configuracao& c)
{
    GeometriaEpoca g;
    const bool oddball = c.codigo_exame == 128 || c.codigo_exame == 129;
    // Two channels make two blocks. The odd-ball exams, 128 and 129, keep frequent and rare
    // responses apart and so need four.
    g.blocos = oddball ? 4 : 2;
    // Counts the checksum byte at the end along with the words at the start: epoch() writes five
    // words for odd-ball and three otherwise, 10 + 1 and 6 + 1.
    g.cabecalho = oddball ? 11 : 7;
    // Rate x window / 1000 samples per block, halves to the even neighbour.
    const double exato = double(c.taxa_aquisicao) * c.janela_ms / 1000.0 * g.blocos * 4 + g.cabecalho;
    // At 16000 samples per second and 10 ms each block has 160 samples of 4 bytes, so two blocks
    // take 1280 bytes and the epoch 1287.
    g.comprimento = static_cast<int>(std::nearbyint(exato));
    // Integer division keeps whole samples only.
    g.amostras_por_bloco = (g.comprimento - g.cabecalho) / (g.blocos * 4);
    return g;
}

ModuleSimulator::ModuleSimulator(Options options) : opt_(std::move(options))
{
    busy_left_ = opt_.busy_count;
    // Seed 0 takes the clock, so runs differ. Any other seed repeats the same noise and the same
    // wave latencies for the same sequence of commands.
    rng_.seed(opt_.seed ? opt_.seed : static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));
}

// Gives the number of bytes that follow the command, or -1 while the count that determines it has
// not fully arrived. An unknown byte is a complete message of its own, so it cannot hold up the
// commands behind it.
int ModuleSimulator::payload_length(uint8_t command, const QByteArray& pending) const
{
    // `pending` holds the bytes after the command byte.
    switch (command) {
    case 'A': return 16;
    case 'C': return 32;
    case 'O': return 256;
    case 'W': return 2;
    case 'T':
        if (pending.size() < 2)
            return -1;
        // The count word itself takes 2 bytes and each sample 2 more: a table of 3 samples has 8
        // parameter bytes.
        return 2 + 2 * std::min(word_at(pending, 0), kMaxAmostrasTabela);
    case 'P': {
        if (pending.size() < 4)
            return -1;
        // Here the counts are signed, so 0xFFFF is -1 and adds no samples, whereas in 'T' the same
        // word is capped at 16000.
        auto capped = [](int m) {
            const int s = static_cast<int16_t>(m);
            return std::clamp(s, 0, kMaxAmostrasTabela);
        };
        return 4 + 2 * capped(word_at(pending, 0)) + 2 * capped(word_at(pending, 2));
    }
    case 209: case 213: case 226: case 230: case 251: return 1;
    case 217: case 221: return 2;
    case 234: return 3;
    default: return 0;  // 247 (one stimulus) and the reads carry no parameter
    }
}

// Serial reads split and join messages freely. Whole messages are executed in order of arrival,
// and an incomplete tail, such as 'C' with 20 of its 32 bytes, stays in pending_ for the next
// call.
QList<Reply> ModuleSimulator::feed(const QByteArray& bytes)
{
    pending_.append(bytes);
    QList<Reply> replies;
    while (!pending_.isEmpty()) {
        const uint8_t command = static_cast<uint8_t>(pending_.at(0));
        const int n = payload_length(command, pending_.mid(1));
        if (n < 0 || pending_.size() < 1 + n)
            break;
        const QByteArray message = pending_.left(1 + n);
        pending_.remove(0, 1 + n);
        history_.append(static_cast<char>(command));
        // Logged before execution, so an entry carries the mode in which the message arrived: the
        // 'L' that enters calibration is itself recorded as outside it.
        registra(message);
        replies += execute(message);
    }
    return replies;
}

// Applies the fault options to a finished reply. Silence wins over the others, and an empty result
// means that nothing is to be sent. Cutting and delaying can both apply to the same reply.
Reply ModuleSimulator::make(const QByteArray& bytes, char command) const
{
    Reply r;
    if (opt_.no_reply.contains(command))
        return r;
    r.bytes = bytes;
    if (opt_.short_reply.contains(command) && !r.bytes.isEmpty())
        r.bytes.chop(1);
    if (opt_.late_ms > 0 && (opt_.late_commands.isEmpty() || opt_.late_commands.contains(command)))
        r.delay_ms = opt_.late_ms;
    return r;
}

// Adds the samples as signed words and keeps the low 16 bits: 1 and -2 give -1, sent as FF FF.
// Unsigned addition makes the wrap well defined. The extra 1 for a bad checksum changes the result
// whatever the sum was.
QByteArray ModuleSimulator::checksum_reply(const QByteArray& samples, char command) const
{
    uint32_t sum = 0;
    for (int i = 0; i + 1 < samples.size(); i += 2)
        sum += static_cast<uint32_t>(static_cast<int16_t>(word_at(samples, i)));
    if (opt_.bad_checksum.contains(command))
        sum += 1;
    QByteArray r;
    put_word(r, static_cast<int>(sum & 0xFFFF));
    return r;
}

QList<Reply> ModuleSimulator::execute(const QByteArray& m)
{
    const uint8_t command = static_cast<uint8_t>(m.at(0));
    // The same byte as a char, because letters() stores codes above 127 that way and the sets are
    // searched by char.
    const char c = static_cast<char>(command);
    QList<Reply> out;
    // Only the answer is dropped when it is empty. The command has still had its effect on the
    // state, so --no-reply imitates a lost reply and not a lost command.
    auto reply = [&](const QByteArray& bytes) {
        Reply r = make(bytes, c);
        if (!r.bytes.isEmpty())
            out.append(r);
    };
    switch (command) {
    case 'A':
        // The first two of these 16 bytes are the gain codes of channels 1 and 2, which epochs and
        // EEG frames use for scaling.
        amplifier_ = m.mid(1);
        reply("A");
        break;
    case 'C': {
        const QByteArray block = m.mid(1);
        config_ = decodifica_configuracao(block);
        // A good answer repeats the block twice, 64 bytes. The bad one is the block and its first
        // 8 bytes, 40 in all.
        reply(opt_.bad_c_echo ? block + block.left(8) : block + block);
        break;
    }
    case 'T':
        // The sum covers the samples alone: the command and one count word are skipped here, the
        // command and two count words for 'P'.
        reply(checksum_reply(m.mid(3), c));
        break;
    case 'P':
        reply(checksum_reply(m.mid(5), c));
        break;
    case 'O': {
        oddball_ = m.mid(1);
        int rare = 0;
        // A 1 marks a rare stimulus, and the rest of the 256 are frequent: 51 rare ones are
        // answered as 205 and 51.
        for (char ch : std::as_const(oddball_))
            rare += ch == 1 ? 1 : 0;
        const int freq = 256 - rare;
        QByteArray r("O");
        r.append(static_cast<char>(opt_.odd_ball_wrong ? (freq + 1) & 0xFF : freq));
        r.append(static_cast<char>(rare));
        reply(r);
        break;
    }
    case 'E':
        reply(QByteArray(1, opt_.reply_E));
        break;
    case 'S':
        // The countdown is spent only by 'S': with --busy=2 the first two get "O" and the third
        // the real state. A running acquisition also answers "O", for as long as it lasts.
        if (busy_left_ > 0 || acquiring_) {
            if (busy_left_ > 0)
                --busy_left_;
            reply("O");
        } else {
            reply(QByteArray(1, calibration_mode_ ? 'C' : opt_.reply_S));
        }
        break;
    case 'F':
        // No reply is sent. The sums and counters stay, so a later 'R' returns the totals as they
        // stood, with nothing added.
        acquiring_ = false;
        stream_ = Stream::None;
        hardware_.seno = false;
        hardware_.estimulo = false;
        break;
    case 'I':
        // Any other answer is a refusal and leaves the previous acquisition's state untouched.
        if (opt_.reply_I == 'I') {
            acquiring_ = true;
            hardware_.estimulo = true;
            // Zeroed counters are also what tells epoch() to draw new brainstem waves.
            generated_ = averaged_ = generated_rare_ = averaged_rare_ = 0;
            // Four blocks cover every exam type. The length comes from the configuration in force
            // now, so 'C' has to come before 'I'.
            sums_.assign(static_cast<size_t>(geometria_epoca(config_).amostras_por_bloco) * 4, 0);
        }
        reply(QByteArray(1, opt_.reply_I));
        break;
    case 'R':
        // Each request moves the acquisition on by stimuli_per_epoch stimuli. Without requests
        // nothing accumulates.
        reply(epoch());
        break;
    case 'W':
        // The option overrides the rate asked for, and a request for 0 is raised to 1.
        eeg_rate_ = opt_.eeg_rate > 0 ? opt_.eeg_rate : std::max(1, word_at(m, 1));
        eeg_frames_ = 0;
        eeg_ms_ = 0;
        stream_ = Stream::Eeg;
        break;
    case 'M':
        impedance_count_ = 0;
        stream_ = Stream::Impedance;
        break;
    case 'N':
        // Exactly 11 characters: a shorter serial is filled with zeros on the right and a longer
        // one cut.
        reply(opt_.serial.toLatin1().leftJustified(11, '0', true));
        break;
    case 'V':
        reply(firmware_reply(opt_.calibration_version));
        break;
    case 'L':
        // Only the answer 'L' enters calibration mode. 'B' leaves it without a reply.
        calibration_mode_ = opt_.reply_L == 'L';
        reply(QByteArray(1, opt_.reply_L));
        break;
    case 'B':
        calibration_mode_ = false;
        break;
    case '0':
    case '1':
        // Without a forced reply the command is echoed twice, so '0' gets "00".
        reply(opt_.tone_reply.isEmpty() ? QByteArray(2, c) : opt_.tone_reply);
        break;
    case 238:
        reply(opt_.temperature_left);
        break;
    case 243:
        reply(opt_.temperature_right);
        break;
    case 255:
        reply(QByteArray(1, static_cast<char>(opt_.patient_return)));
        break;
    default:
        executa_hardware(m);  // hardware commands without a reply, unknown bytes
        break;
    }
    return out;
}

OndasBera ondas_bera_criterio(int db)
{
    // The adult ranges of the built-in criteria, by lower bound.
    static const std::vector<std::pair<int, QStringList>> faixas = [] {
        // Built on the first call only; later calls read the finished list.
        std::vector<std::pair<int, QStringList>> v;
        for (int r = 1; r <= database::kSeedRecordCount; ++r) {
            const QStringList f = database::seed_record_fields(r);
            if (f[0] == QLatin1String("Quorvel-Pirov-Adultos"))
                v.emplace_back(f[2].left(3).toInt(), f);
        }
        // The search below takes the first match, so the ranges must be in ascending order
        // whatever the order of the records.
        std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return v;
    }();
    OndasBera o;
    o.intensidade_db = db;
    if (faixas.empty())
        return o;
    // Starts from the highest range, which serves every level above the last bound. Otherwise the
    // first bound at or above db is taken: with bounds at 30 and 40, 35 dB would use 40.
    const QStringList* f = &faixas.back().second;
    for (const auto& [inferior, campos] : faixas)
        if (inferior >= db) {
            f = &campos;
            break;
        }
    // Latency and tolerance of peak k sit in fields 7 + 2 (k - 1) and the
    // next, the start and end of its search window in 39 + 2 (k - 1) and the next.
    const int picos[3] = {1, 3, 5};
    // Wave III is peak 3: latency in field 11, tolerance in 12, search window in 43 and 44.
    for (int w = 0; w < 3; ++w) {
        o.latencia[w] = (*f)[7 + 2 * (picos[w] - 1)].toDouble();
        o.desvio[w] = (*f)[8 + 2 * (picos[w] - 1)].toDouble();
        o.janela_inicio[w] = (*f)[39 + 2 * (picos[w] - 1)].toDouble();
        o.janela_fim[w] = (*f)[40 + 2 * (picos[w] - 1)].toDouble();
    }
    return o;
}

// The same u moves all three waves, by at most half their tolerance: 5.6 ms with tolerance 0.4 and
// u = -1 becomes 5.4. Given a delay of 0.5 instead, the wave goes to 5.6 + 0.4 + 0.5 = 6.5 ms,
// before the window's limits apply.
OndasBera ondas_bera_sorteadas(const OndasBera& criterio, double u, std::optional<double> alem_da_norma)
{
    OndasBera o = criterio;
    for (int w = 0; w < 3; ++w) {
        // A latency of 0 marks a wave that the criteria do not expect at this level, and it must
        // stay absent.
        if (o.latencia[w] <= 0)
            continue;
        o.latencia[w] = alem_da_norma ? criterio.latencia[w] + criterio.desvio[w] + *alem_da_norma
                                      : criterio.latencia[w] + std::clamp(u, -1.0, 1.0) * criterio.desvio[w] / 2;
        const double primeiro = o.janela_inicio[w] + kMargemJanelaBeraMs;
        const double ultimo = o.janela_fim[w] - kMargemJanelaBeraMs;
        // std::clamp needs ordered limits, so a window narrower than its two margins leaves the
        // latency as computed.
        if (primeiro < ultimo)
            o.latencia[w] = std::clamp(o.latencia[w], primeiro, ultimo);
    }
    return o;
}

namespace {

// A wave whose crest, of height a (µV), lies exactly at t0: it rises with
// the width `subida` (ms) and falls with the width `descida` into a trough
// of depth about b that recovers with the width `recuperacao`. On both
// sides the slope is 0 at t0 and the curve turns down, so the trough does
// not move the crest.
double crista(double t, double t0, double a, double subida, double descida, double b, double recuperacao)
{
    const double x = t - t0;
    if (x <= 0)
        return a * std::exp(-0.5 * (x / subida) * (x / subida));
    const double g = std::exp(-0.5 * (x / descida) * (x / descida));
    // At t0 g is 1 and the trough term vanishes, so both branches meet at a. As g falls, the
    // factor 1 - g lets the trough in.
    return a * g - b * (1 - g) * std::exp(-0.5 * (x / recuperacao) * (x / recuperacao));
}

} // namespace

// Sums the waves whose latency is positive. The other ear's channel gets waves III and V at 0.6 of
// their height and no wave I.
double resposta_bera_uv(const OndasBera& o, double db, bool ipsi, double t)
{
    const double lado = ipsi ? 1.0 : 0.6;
    // Louder stimuli give larger waves; below 10 dB nothing.
    const double forca = std::clamp((db - 10.0) / 70.0, 0.0, 1.3);
    double v = 0;
    if (ipsi && o.latencia[0] > 0) {
        const double a = 0.30 * std::pow(forca, 1.5);
        v += crista(t, o.latencia[0], a, 0.18, 0.15, 0.5 * a, 0.35);
    }
    if (o.latencia[1] > 0) {
        const double a = 0.35 * std::pow(forca, 1.2) * lado;
        v += crista(t, o.latencia[1], a, 0.22, 0.17, 0.5 * a, 0.40);
    }
    if (o.latencia[2] > 0) {
        // Wave V: a slow rise, a steep fall into the broad slow trough after it.
        const double a = 0.55 * forca * lado;
        v += crista(t, o.latencia[2], a, 0.45, 0.16, 0.7 * a, 1.0);
    }
    return v;
}

// One line per acquisition, such as "BERA 80 I 1.600 III 3.700 V 5.600". An absent wave is still
// listed with its value, so the columns stay the same.
QString linha_verdade(const OndasBera& o)
{
    QString linha = QStringLiteral("BERA %1").arg(o.intensidade_db);
    const char* nomes[3] = {"I", "III", "V"};
    for (int w = 0; w < 3; ++w)
        linha += QStringLiteral(" %1 %2").arg(QLatin1String(nomes[w])).arg(o.latencia[w], 0, 'f', 3);
    return linha;
}

// Letters and the two tones appear as characters, other commands and all parameters as decimal
// numbers. Command 217 with bytes 5 and 2 reads "217 5 2", with "[fora] " in front when it came
// outside calibration mode.
QString linha_diario(const EntradaDiario& e)
{
    QString linha = e.calibracao ? QString() : QStringLiteral("[fora] ");
    if (e.mensagem.isEmpty())
        return linha;
    const auto comando = static_cast<uint8_t>(e.mensagem.at(0));
    if ((comando >= 'A' && comando <= 'Z') || comando == '0' || comando == '1')
        linha += QChar(static_cast<char>(comando));
    else
        linha += QString::number(comando);
    for (int i = 1; i < e.mensagem.size(); ++i)
        linha += QLatin1Char(' ') + QString::number(static_cast<uint8_t>(e.mensagem.at(i)));
    return linha;
}

void ModuleSimulator::registra(const QByteArray& mensagem)
{
    const EntradaDiario e{mensagem, calibration_mode_};
    // The list in memory is kept with or without a journal file. If the file cannot be opened,
    // only its line is lost.
    diario_.append(e);
    if (opt_.journal_path.isEmpty())
        return;
    // Appended and closed at once, so a reader sees every whole line.
    QFile f(opt_.journal_path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(linha_diario(e).toLatin1() + '\n');
}

// Records what the hardware was told and sends nothing back. The indexes up to 3 are in range
// because feed() passes a message on only when payload_length() is satisfied.
void ModuleSimulator::executa_hardware(const QByteArray& m)
{
    const auto comando = static_cast<uint8_t>(m.at(0));
    auto byte = [&](int i) { return static_cast<int>(static_cast<uint8_t>(m.at(i))); };
    switch (comando) {
    case 209: hardware_.atenuador_1db[0] = byte(1); break;
    case 213: hardware_.atenuador_1db[1] = byte(1); break;
    case 226: hardware_.atenuador_10db[0] = byte(1); break;
    case 230: hardware_.atenuador_10db[1] = byte(1); break;
    // Low byte first: 5 and 2 give 5 + 512 = 517.
    case 217: hardware_.dac[0] = byte(1) + 256 * byte(2); break;
    case 221: hardware_.dac[1] = byte(1) + 256 * byte(2); break;
    case 251: hardware_.rele = byte(1); break;
    case 247: ++hardware_.disparos; break;
    case 234:
        hardware_.seno = true;
        hardware_.seno_palavra = byte(1) + 256 * byte(2);
        hardware_.seno_canal = m.at(3);
        break;
    default:
        break;
    }
}

double ModuleSimulator::resposta_uv(double t, int canal, bool raro) const
{
    const double db = config_.intensidade_db;
    // With 'a' both channels count as the stimulated side, with 'e' only channel 1 and with 'd'
    // only channel 2.
    const bool ipsi = config_.ouvido == 'a' || (config_.ouvido == 'e' && canal == 1)
                      || (config_.ouvido == 'd' && canal == 2);
    const double lado = ipsi ? 1.0 : 0.6;
    // Louder stimuli give larger and earlier waves; below 10 dB nothing.
    const double forca = std::clamp((db - 10.0) / 70.0, 0.0, 1.3);
    // At 50 dB the waves come 0.9 ms later than at 80, and at 100 dB 0.1 ms earlier. The brainstem
    // case does not use this shift, as its latencies already depend on the level through the
    // criteria.
    const double atraso = std::max(0.0, (80.0 - db)) * 0.03 - std::max(0.0, db - 80.0) * 0.005;
    switch (config_.codigo_exame) {
    case 0:  // brainstem: waves I, III and V, then the slow trough after V
        return resposta_bera_uv(verdade_bera_ ? *verdade_bera_ : ondas_bera_criterio(config_.intensidade_db), db,
                                ipsi, t);
    case 3:  // electrocochleography: summating potential and action potential
        return -bump(t, 1.0 + atraso * 0.5, 0.3, 0.3 * forca) - bump(t, 1.5 + atraso * 0.7, 0.25, 0.8 * forca);
    case 1:  // middle latency (and VEMP): Na, Pa
        return lado * forca * (-bump(t, 18 + atraso * 3, 3, 0.6) + bump(t, 30 + atraso * 4, 5, 0.9));
    case 2:  // late latency: N1, P2
        return lado * forca * (-bump(t, 100 + atraso * 10, 18, 3) + bump(t, 180 + atraso * 12, 30, 3.5));
    case 128:
    case 129: {
        // The odd-ball waves depend on neither level nor delay. A rare stimulus adds a positive
        // wave at 310 ms for exam 128 and a negative one at 200 ms for 129.
        double v = -bump(t, 100, 18, 3) + bump(t, 180, 30, 3);
        if (raro)
            v += config_.codigo_exame == 128 ? bump(t, 310, 50, 7) : -bump(t, 200, 40, 2.5);
        return v * lado;
    }
    default:
        return 0;
    }
}

// Returns sums since 'I', not averages: the counters, a zero word, every block's samples as 32-bit
// sums, and a checksum byte. While an acquisition runs it first adds a batch of stimuli to them.
QByteArray ModuleSimulator::epoch()
{
    const GeometriaEpoca g = geometria_epoca(config_);
    const int n = g.amostras_por_bloco;
    const bool oddball = g.blocos == 4;
    // Makes a missing or too short buffer afresh with zeros, so an 'R' without an 'I' still gets
    // an epoch of full length.
    if (static_cast<int>(sums_.size()) < n * g.blocos)
        sums_.assign(static_cast<size_t>(n) * g.blocos, 0);

    // Before any 'A' the gain is taken as code 12, 100 µV full scale.
    const double fe_esq = fundo_escala_uv(amplifier_.isEmpty() ? 12 : static_cast<uint8_t>(amplifier_.at(0)));
    const double fe_dir = fundo_escala_uv(amplifier_.size() < 2 ? 12 : static_cast<uint8_t>(amplifier_.at(1)));
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // The noise limit, in percent, serves as the chance that a response is accepted. The floor of
    // 0.05 lets some through even at 0.
    const double aceite = std::clamp(config_.limite_ruido / 100.0, 0.05, 1.0);

    // Both counters are still 0 only until the first stimuli after 'I' have been generated.
    if (acquiring_ && n > 0 && generated_ + generated_rare_ == 0) {
        // A new acquisition: its brainstem waves are drawn once.
        verdade_bera_.reset();
        if (config_.codigo_exame == 0) {
            const double u = 2 * uniform(rng_) - 1;
            const OndasBera o = ondas_bera_sorteadas(ondas_bera_criterio(config_.intensidade_db), u, opt_.bera_late_ms);
            verdade_bera_ = o;
            if (!opt_.truth_path.isEmpty()) {
                // Appended and closed at once, as the journal is.
                QFile f(opt_.truth_path);
                if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                    f.write(linha_verdade(o).toLatin1() + '\n');
            }
        }
    }
    // More than 0 samples also implies a rate above 0, which the divisions below need.
    if (acquiring_ && n > 0) {
        // The response is the same for every stimulus of the epoch: computed
        // once per block, the noise drawn per stimulus.
        std::vector<double> resposta(static_cast<size_t>(n) * g.blocos);
        // Blocks 0 and 1 are channels 1 and 2 for frequent stimuli, blocks 2 and 3 the same
        // channels for rare ones.
        for (int bloco = 0; bloco < g.blocos; ++bloco)
            for (int i = 0; i < n; ++i) {
                // The first conversion comes one sample period after the
                // stimulus: sample k (from 1) lies k periods after it.
                const double t = (i + 1) * 1000.0 / config_.taxa_aquisicao;
                resposta[static_cast<size_t>(bloco) * n + i] = resposta_uv(t, bloco % 2 + 1, bloco >= 2);
            }
        for (int s = 0; s < opt_.stimuli_per_epoch; ++s) {
            // The position in the odd-ball sequence counts every stimulus generated, accepted or
            // not, and starts over after 256.
            const int total_gerados = generated_ + generated_rare_;
            const bool raro = oddball && !oddball_.isEmpty()
                              && oddball_.at(total_gerados % oddball_.size()) == 1;
            (raro ? generated_rare_ : generated_) += 1;
            // A rejected stimulus has already been counted as generated, so that counter can run
            // ahead of the averaged one but never behind it.
            if (uniform(rng_) > aceite)
                continue;  // the module rejects a noisy response
            (raro ? averaged_rare_ : averaged_) += 1;
            // A new phase for each stimulus makes the 10 Hz part of the noise cancel out over many
            // of them. Both channels share it.
            const double fase = uniform(rng_) * 2 * kPi;
            for (int canal = 1; canal <= 2; ++canal) {
                const double fe = canal == 1 ? fe_esq : fe_dir;
                // Negative means no noise, and 0 stands for the default of 15 % of full scale, 15
                // µV at 100 µV.
                const double ruido = opt_.noise_uv < 0 ? 0 : (opt_.noise_uv > 0 ? opt_.noise_uv : 0.15 * fe);
                const int bloco = (raro ? 2 : 0) + (canal - 1);
                uint32_t* soma = sums_.data() + static_cast<size_t>(bloco) * n;
                const double* r = resposta.data() + static_cast<size_t>(bloco) * n;
                for (int i = 0; i < n; ++i) {
                    const double t = (i + 1) * 1000.0 / config_.taxa_aquisicao;
                    double uv = r[i];
                    uv += ruido * (0.8 * gauss(rng_) + 0.6 * std::sin(2 * kPi * 10 * t / 1000.0 + fase));
                    // Vertex-positive arrives as fewer counts.
                    const double counts = std::clamp(2047.0 - uv * 2048.0 / fe, 0.0, 4095.0);
                    // At 100 µV full scale, +10 µV gives 2047 - 204.8, rounded to 1842. Larger
                    // signals stick at 0 or 4095, and 32 bits hold over a million such samples.
                    soma[i] += static_cast<uint32_t>(std::lround(counts));
                }
            }
        }
    }

    QByteArray e;
    e.reserve(g.comprimento + 16);
    if (oddball) {
        // Each pair is averaged first, then generated, the frequent pair ahead of the rare one.
        put_word(e, averaged_);
        put_word(e, generated_);
        put_word(e, averaged_rare_);
        put_word(e, generated_rare_);
    } else {
        put_word(e, averaged_);
        put_word(e, generated_);
    }
    put_word(e, 0);
    for (int i = 0; i < n * g.blocos; ++i)
        put_u32(e, sums_[static_cast<size_t>(i)]);
    if (opt_.epoch_length_delta > 0) {
        // The program reads the length it expects and takes the first extra
        // byte for the checksum. That byte is never the epoch's own sum, so a
        // longer epoch is refused every time, not accepted whenever its sum
        // happens to equal the padding (one epoch in 256).
        uint32_t propria = 0;
        for (char ch : std::as_const(e))
            propria += static_cast<uint8_t>(ch);
        QByteArray extra(opt_.epoch_length_delta, '\0');
        extra[0] = static_cast<char>((propria + 1) & 0xFF);
        e.append(extra);
    } else if (opt_.epoch_length_delta < 0)
        e.chop(std::min<int>(-opt_.epoch_length_delta, e.size()));
    // Taken after the padding or cutting, so a shortened epoch still has a correct sum and only
    // its length gives it away.
    uint32_t soma = 0;
    for (char ch : std::as_const(e))
        soma += static_cast<uint8_t>(ch);
    if (opt_.bad_checksum.contains('R'))
        soma += 1;
    e.append(static_cast<char>(soma & 0xFF));
    return e;
}

// The caller's timer follows this value, and next_stream_chunk() counts the same value as the time
// that passed, so both must change together.
int ModuleSimulator::stream_interval_ms() const
{
    switch (stream_) {
    case Stream::Eeg: return 20;
    case Stream::Impedance: return 200;
    default: return 0;
    }
}

// Must be called once per interval, because each call moves the stream's clock on by one. Without
// a stream it returns nothing.
QByteArray ModuleSimulator::next_stream_chunk()
{
    QByteArray out;
    if (stream_ == Stream::Impedance) {
        // Positions 2, 3, 6 and 7 carry the impedances in kOhm.
        QByteArray r("Z");
        // Positions count from 1, with 'Z' as the first of nine bytes. The four impedances are
        // fixed at 3, 4, 5 and 6.
        r.append(char(3)).append(char(4)).append("  ").append(char(5)).append(char(6)).append("  ");
        ++impedance_count_;
        return r;
    }
    if (stream_ != Stream::Eeg)
        return out;
    // Before any 'A' the stream assumes code 13, 50 µV full scale, unlike the epochs.
    const double fe_esq = fundo_escala_uv(amplifier_.isEmpty() ? 13 : static_cast<uint8_t>(amplifier_.at(0)));
    const double fe_dir = fundo_escala_uv(amplifier_.size() < 2 ? 13 : static_cast<uint8_t>(amplifier_.at(1)));
    std::normal_distribution<double> gauss(0.0, 1.0);
    // Frames due by the end of this interval since "W".
    eeg_ms_ += stream_interval_ms();
    // Counted from the total time, so fractions are not lost. At 120 frames per second an interval
    // is worth 2.4 frames, and the calls yield 2, 2, 3, 2 and 3, which is 12 in 100 ms.
    const int64_t devidos = eeg_ms_ * eeg_rate_ / 1000;
    const int frames = static_cast<int>(devidos - eeg_frames_);
    for (int f = 0; f < frames; ++f) {
        ++eeg_frames_;
        // Each frame advances the signal by 1/120 s whatever the rate, so the 10 Hz wave always
        // takes 12 frames per cycle.
        const double t = eeg_frames_ / 120.0;
        auto sample = [&](double fe, double fase) {
            const double uv = 20 * std::sin(2 * kPi * 10 * t + fase) + 6 * gauss(rng_);
            // A positive voltage raises the count here, the reverse of epoch(): at 50 µV full
            // scale, +10 µV gives 2457.
            return static_cast<int>(std::clamp(2048.0 + uv * 2048.0 / fe, 0.0, 4095.0));
        };
        // A bad frame keeps its five bytes and only its mark changes, so the reader loses the mark
        // but not the spacing. With N = 50, frames 50, 100 and so on are bad.
        const bool ruim = opt_.bad_eeg_marks || (opt_.bad_eeg_every > 0 && eeg_frames_ % opt_.bad_eeg_every == 0);
        out.append(ruim ? 'b' : 'B');
        put_word(out, sample(fe_esq, 0));
        put_word(out, sample(fe_dir, 1.0));
    }
    return out;
}

} // namespace simulator
