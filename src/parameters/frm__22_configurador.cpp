/*
 * Lets the operator type one value, or the three percentages of an envelope, and hands it back
 * through the shared globals. The constructor reads those globals, so they must be filled before
 * the dialog is built. Each key typed in a box passes the event filter first, and the OK click
 * then parses the whole text, checks it against the bounds and writes the result. A refused entry
 * sets the flag to 0 and leaves the dialog open, so results count only when the flag is -1.
 */
#include "parameters/frm__22_configurador.h"

#include "platform/error_box.h"
#include "platform/prompts.h"
#include "platform/vb_numbers.h"
#include "platform/string_table.h"
#include "platform/window_size.h"

#include <QFrame>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Must equal one of the field names below exactly, accents included: it decides which frame shows,
// which keys pass and how OK parses the text.
QString g_str_configurador_campo;
QString g_str_configurador_valor;
QString g_str_configurador_unidade;
int16_t g_boo_configurador_confirmado = 0;
QString g_str_configurador_faixa;
// Compared with the typed number after conversion to an integer. For the frequency that number is
// in tenths, so a maximum of 750 admits up to 75,0 in the box.
float g_sng_configurador_maximo = 0;
float g_sng_configurador_minimo = 0;
float g_sng_configurador_subida = 0;
float g_sng_configurador_descida = 0;
float g_sng_configurador_plato = 0;

namespace {

const QString FORMULARIO = QStringLiteral("frm__22_configurador");
const QString CRLF = QStringLiteral("\r\n");
// A function and not a constant, so the string table is read when a message is needed and not
// during static initialisation.
QString texto_invalido() { return platform::LoadResString(30622); }
QString texto_fora_da_faixa() { return platform::LoadResString(30813); }

const QString FREQUENCIA = QStringLiteral("Frequência");
const QString PROMEDIACOES = QStringLiteral("Promediações");
const QString ESTIMULO = QStringLiteral("Estímulo");
const QString MASCARAMENTO = QStringLiteral("Mascaramento");
const QString DURACAO = QStringLiteral("Duração (µs)");
const QString CICLOS = QStringLiteral("Ciclos");
const QString PORCENTAGENS = QStringLiteral("subida_descida_plato");

// True for the fields edited in the single box. The percentages and unknown names give false, and
// OK on an unknown name just closes the dialog as rejected.
bool valor_unico(const QString& campo)
{
    return campo == FREQUENCIA || campo == PROMEDIACOES || campo == ESTIMULO || campo == MASCARAMENTO ||
           campo == DURACAO || campo == CICLOS;
}

} // namespace

// The nHL offset of the edited level, 0 for other fields or the SPL scale.
float frm__22_configurador::correcao_nhl(const QString& campo) const
{
    if (!escala_.nhl)
        return 0;
    if (campo == ESTIMULO || campo == MASCARAMENTO)
        return escala_.correcao;
    return 0;
}

// Judges the key against the text as it stands before the key is inserted. Which characters pass
// depends on the field, and the value itself is judged only on OK.
bool configurador_aceita_tecla(const QString& campo, const QString& texto, int cursor, QChar tecla)
{
    const bool retrocesso = tecla == QChar(u'\b');
    const bool digito = tecla >= QChar(u'0') && tecla <= QChar(u'9');
    if (campo == FREQUENCIA) {
        const bool separador = tecla == QChar(u'.') || tecla == QChar(u',');
        const bool tem_separador = texto.contains(u'.') || texto.contains(u',');
        if (!(digito || retrocesso || (separador && !tem_separador)))
            return false;
        // One digit after the decimal separator.
        if (texto.size() > 1 && !retrocesso && cursor > 0) {
            // Looks at the second character to the left of the caret. In "12,5" with the caret at
            // the end, cursor is 4 and posicao 3, which is the comma, so another digit is refused.
            // In "12," cursor is 3 and posicao 2, a digit, so the key passes. The floor of 1 keeps
            // the index valid when the caret follows the first character.
            const int posicao = std::max(cursor - 1, 1);  // counted from 1
            if (posicao <= texto.size()) {
                const QChar c = texto.at(posicao - 1);
                if (c == QChar(u',') || c == QChar(u'.'))
                    return false;
            }
        }
        return true;
    }
    // Levels may be negative once the nHL offset is taken off, hence the minus. Its place in the
    // text is not checked here.
    if (campo == ESTIMULO || campo == MASCARAMENTO)
        return digito || retrocesso || tecla == QChar(u'-');
    if (campo == PROMEDIACOES || campo == DURACAO || campo == CICLOS)
        return digito || retrocesso;
    return true;
}

bool configurador_aceita_tecla_porcentagem(QChar tecla)
{
    return (tecla >= QChar(u'0') && tecla <= QChar(u'9')) || tecla == QChar(u'\b');
}

frm__22_configurador::frm__22_configurador(const escala_configurador& escala, QWidget* parent)
    : QDialog(parent), escala_(escala)
{
    setObjectName(QStringLiteral("frm__22_configurador"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // Closing only hides the dialog, so its owner can still use the object afterwards and has to
    // destroy it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // 5805 x 2355 twips.
    platform::fit_to_screen(this, QSize(5805 / 15, 2355 / 15));

    fra__fundo = new QFrame(this);
    fra__fundo->setObjectName(QStringLiteral("fra__fundo"));
    lbl__campo = new QLabel(QStringLiteral("Campo:"), fra__fundo);
    lbl__campo->setObjectName(QStringLiteral("lbl__campo"));
    lbl__campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt__campo = new QLineEdit(fra__fundo);
    txt__campo->setObjectName(QStringLiteral("txt__campo"));
    // The caption beside the box names the field being set: a screen reader
    // says it with the value.
    lbl__campo->setBuddy(txt__campo);
    lbl__unidade = new QLabel(fra__fundo);
    lbl__unidade->setObjectName(QStringLiteral("lbl__unidade"));
    lbl__unidade->setStyleSheet(QStringLiteral("color: #C00000;"));
    lbl__faixa = new QLabel(fra__fundo);
    lbl__faixa->setObjectName(QStringLiteral("lbl__faixa"));
    lbl__faixa->setAlignment(Qt::AlignCenter);
    lbl__faixa->setWordWrap(true);
    auto* g1 = new QGridLayout(fra__fundo);
    g1->addWidget(lbl__campo, 0, 0);
    g1->addWidget(txt__campo, 0, 1);
    g1->addWidget(lbl__unidade, 0, 2);
    g1->addWidget(lbl__faixa, 1, 0, 1, 3);

    fra__fundo2 = new QFrame(this);
    fra__fundo2->setObjectName(QStringLiteral("fra__fundo2"));
    auto* g2 = new QGridLayout(fra__fundo2);
    // Builds one percentage row and returns its edit box. The labels and the box belong to the
    // frame, which deletes them.
    const auto linha = [&](int r, const QString& rotulo, const char* nome) {
        auto* l = new QLabel(rotulo, fra__fundo2);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* t = new QLineEdit(fra__fundo2);
        t->setObjectName(QString::fromLatin1(nome));
        auto* pc = new QLabel(QStringLiteral("%"), fra__fundo2);
        pc->setStyleSheet(QStringLiteral("color: #C00000;"));
        g2->addWidget(l, r, 0);
        g2->addWidget(t, r, 1);
        g2->addWidget(pc, r, 2);
        return t;
    };
    txt__subida = linha(0, QStringLiteral("Subida:"), "txt__subida");
    txt__descida = linha(1, QStringLiteral("Descida:"), "txt__descida");
    txt__plato = linha(2, QStringLiteral("Platô:"), "txt__plato");
    Label1 = new QLabel(QStringLiteral("A soma destes valores deverá ser igual a 100%"), fra__fundo2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    g2->addWidget(Label1, 0, 3, 3, 1);
    // Hidden until Form_Load finds the percentages field name and swaps the two frames.
    fra__fundo2->hide();

    cmd__ok = new QPushButton(QStringLiteral("OK"), this);
    cmd__ok->setObjectName(QStringLiteral("cmd__ok"));
    QFont negrito(QStringLiteral("DejaVu Sans"), 12);
    negrito.setBold(true);
    cmd__ok->setFont(negrito);
    // Enter is handled by the fields themselves.
    cmd__ok->setAutoDefault(false);
    cmd__ok->setDefault(false);
    connect(cmd__ok, &QPushButton::clicked, this, [this] { cmd__ok_Click(); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(fra__fundo);
    v->addWidget(fra__fundo2);
    v->addWidget(cmd__ok, 0, Qt::AlignHCenter);

    // The filter sees a key before the box does, which is what lets it drop a character or turn
    // Enter into a move of the focus.
    for (QLineEdit* t : {txt__campo, txt__subida, txt__descida, txt__plato})
        t->installEventFilter(this);

    // Comes last because both calls write into the widgets built above. Form_Load also shifts the
    // global bounds on the nHL scale, so a second call without refilling the globals would take
    // the offset off twice.
    Form_Load();
    Form_Activate();
}

bool frm__22_configurador::modo_porcentagem() const { return g_str_configurador_campo == PORCENTAGENS; }

void frm__22_configurador::Form_Load()
{
    try {
        const QString campo = g_str_configurador_campo;
        lbl__campo->setText(campo + QStringLiteral(":"));
        const float correcao = correcao_nhl(campo);
        // On the nHL scale the value and both bounds move by the same offset. With an offset of
        // 30, a value of 90 and bounds 0 to 130 become 60 and -30 to 100, and the range text is
        // rebuilt to quote the new bounds. Only a confirmed value is converted back: the bounds
        // stay shifted, and after a cancel the value is still in nHL, so the caller must fill them
        // again before the next use.
        if (escala_.nhl && (campo == ESTIMULO || campo == MASCARAMENTO)) {
            g_str_configurador_valor = vb::CStr(float(vb::CSng(g_str_configurador_valor) - correcao));
            g_sng_configurador_minimo -= correcao;
            g_sng_configurador_maximo -= correcao;
            g_str_configurador_faixa = QStringLiteral("Valores aceitáveis de: ") + vb::CStr(g_sng_configurador_minimo) +
                                       QStringLiteral(" até ") + vb::CStr(g_sng_configurador_maximo) +
                                       QStringLiteral(" ") + g_str_configurador_unidade;
        }
        // The frequency is held in tenths: 105 is shown as ten and a half, and OK multiplies by 10
        // again.
        if (campo == FREQUENCIA)
            txt__campo->setText(vb::Format(vb::CDbl(g_str_configurador_valor) / 10.0, QStringLiteral("##0.0")));
        else if (valor_unico(campo))
            txt__campo->setText(g_str_configurador_valor);
        if (valor_unico(campo)) {
            lbl__faixa->setText(g_str_configurador_faixa);
            lbl__unidade->setText(g_str_configurador_unidade);
            txt__campo->selectAll();
        } else if (campo == PORCENTAGENS) {
            fra__fundo->hide();
            fra__fundo2->show();
            txt__subida->setText(vb::CStr(g_sng_configurador_subida));
            txt__descida->setText(vb::CStr(g_sng_configurador_descida));
            txt__plato->setText(vb::CStr(g_sng_configurador_plato));
            txt__subida->selectAll();
        }
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("Form_Load"), FORMULARIO, e);
    }
}

void frm__22_configurador::Form_Activate()
{
    if (modo_porcentagem()) {
        setWindowTitle(platform::LoadResString(30863));
        txt__subida->setFocus();
    } else {
        setWindowTitle(platform::LoadResString(30864));
        txt__campo->setFocus();
    }
}

void frm__22_configurador::keyPressEvent(QKeyEvent* ev)
{
    if (ev->key() == Qt::Key_Escape) {
        // Cleared before closing, so the caller finds the entry unconfirmed when the dialog
        // returns.
        g_boo_configurador_confirmado = 0;
        reject();
        return;
    }
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        // Enter on the focused OK confirms, as a click would; nowhere else
        // does it act as a default button.
        if (focusWidget() == cmd__ok)
            cmd__ok_Click();
        // Returns without calling QDialog, whose own Enter handling would look for a default
        // button to press.
        return;
    }
    QDialog::keyPressEvent(ev);
}

// Returning true swallows the key and returning false lets the box handle it. Only key presses in
// the four edit boxes are judged.
bool frm__22_configurador::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    auto* campo = qobject_cast<QLineEdit*>(obj);
    if (!campo)
        return false;
    if (k->key() == Qt::Key_Escape) {
        keyPressEvent(k);
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // Enter walks from rise to fall to plateau and then to OK; from the single box it goes
        // straight to OK. Confirming therefore takes one more Enter, on the focused button.
        QLineEdit* proximo = nullptr;
        if (campo == txt__subida)
            proximo = txt__descida;
        else if (campo == txt__descida)
            proximo = txt__plato;
        if (proximo) {
            proximo->setFocus();
            proximo->selectAll();
        } else {
            cmd__ok->setFocus();
        }
        return true;
    }
    // Backspace has no printable text, so it is mapped to the code the key rules expect. Other
    // keys without printable text skip the rules, which means pasted text reaches the box unjudged
    // and OK has to check the complete text.
    QChar tecla;
    if (k->key() == Qt::Key_Backspace)
        tecla = QChar(u'\b');
    else if (!k->text().isEmpty() && k->text().at(0).isPrint())
        tecla = k->text().at(0);
    else
        return false;  // caret moves, deletes and shortcuts pass
    const bool aceita = campo == txt__campo
                            ? configurador_aceita_tecla(g_str_configurador_campo, campo->text(),
                                                        campo->cursorPosition(), tecla)
                            : configurador_aceita_tecla_porcentagem(tecla);
    return !aceita;
}

// The message comes first and the focus after it, so the operator returns to the refused text,
// already selected for retyping.
void frm__22_configurador::recusa(QLineEdit* campo, const QString& mensagem)
{
    platform::MsgBox(mensagem, platform::vbCritical);
    g_boo_configurador_confirmado = 0;
    campo->setSelection(0, int(campo->text().size()));
    campo->setFocus();
}

// Parses and checks in the scale on view and converts to dB SPL only at the end, because Form_Load
// moved the bounds to that same scale.
void frm__22_configurador::ok_valor_unico()
{
    const QString campo = g_str_configurador_campo;
    QString texto = txt__campo->text();
    int16_t numero = 0;
    try {
        if (campo == FREQUENCIA) {
            // Both separators become a comma before the conversion, and the box is updated to show
            // it.
            texto.replace(u'.', u',');
            txt__campo->setText(texto);
            if (texto.contains(u'_')) {
                recusa(txt__campo, texto_invalido());
                return;
            }
            // Typed 12,5 becomes 125, the tenths in which the bounds and the incoming value are
            // held.
            numero = vb::CInt(vb::CDbl(texto) * 10.0);
        } else {
            texto.remove(u'_');
            if (texto.isEmpty()) {
                recusa(txt__campo, texto_invalido());
                return;
            }
            numero = vb::CInt(vb::CDbl(texto));
        }
    } catch (const platform::RuntimeError& e) {
        // Error 6 is an overflow, such as a number beyond the 16-bit range, and counts as out of
        // range; 13 is text that is not a number. Other errors go up to cmd__ok_Click, which
        // reports them.
        if (e.number == 6) {
            recusa(txt__campo, texto_fora_da_faixa());
            return;
        }
        if (e.number == 13) {
            recusa(txt__campo, texto_invalido());
            return;
        }
        throw;
    }
    if (float(numero) < g_sng_configurador_minimo || float(numero) > g_sng_configurador_maximo) {
        recusa(txt__campo, texto_fora_da_faixa());
        return;
    }
    const float correcao = correcao_nhl(campo);
    // Undoes the shift of Form_Load: 60 typed with an offset of 30 is handed back as 90.
    g_str_configurador_valor = correcao != 0 ? vb::CStr(float(float(numero) + correcao)) : QString::number(numero);
    g_boo_configurador_confirmado = -1;
    accept();
}

// Checks in order for blanks, unreadable numbers, zeros and the sum. The three globals are written
// only after every check has passed, so a refusal leaves the caller's percentages as they were.
void frm__22_configurador::ok_porcentagens()
{
    QLineEdit* campos[3] = {txt__subida, txt__descida, txt__plato};
    for (QLineEdit* c : campos)
        if (c->text().trimmed().isEmpty()) {
            platform::MsgBox(platform::LoadResString(30814) + CRLF +
                                 platform::LoadResString(30815),
                             platform::vbCritical);
            g_boo_configurador_confirmado = 0;
            txt__subida->setFocus();
            return;
        }
    int16_t v[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        try {
            v[i] = vb::CInt(vb::CDbl(campos[i]->text()));
        } catch (const platform::RuntimeError& e) {
            if (e.number != 6 && e.number != 13)
                throw;
            recusa(campos[i], e.number == 6 ? texto_fora_da_faixa() : texto_invalido());
            return;
        }
    }
    const QString mensagens[3] = {
        platform::LoadResString(30816) + CRLF + platform::LoadResString(30817),
        platform::LoadResString(30818) + CRLF + platform::LoadResString(30817),
        platform::LoadResString(30819) + CRLF + platform::LoadResString(30820)};
    // A part of zero is refused even when the sum is right: 50, 50 and 0 stops here.
    for (int i = 0; i < 3; ++i)
        if (v[i] == 0) {
            recusa(campos[i], mensagens[i]);
            return;
        }
    // Summed as float because three 16-bit values can exceed the 16-bit range. Whole numbers of
    // this size are exact in a float, so the comparison with 100 is exact too.
    const float soma = float(v[0]) + float(v[1]) + float(v[2]);
    if (soma != 100.0f) {
        platform::MsgBox(platform::LoadResString(30821) + CRLF +
                             platform::LoadResString(30815) + CRLF +
                             platform::LoadResString(30822) + vb::CStr(soma) + QStringLiteral("%"),
                         platform::vbCritical);
        g_boo_configurador_confirmado = 0;
        txt__subida->setFocus();
        return;
    }
    g_sng_configurador_subida = v[0];
    g_sng_configurador_descida = v[1];
    g_sng_configurador_plato = v[2];
    g_boo_configurador_confirmado = -1;
    accept();
}

// Errors that the two checks let through are shown here and the dialog stays open, so the operator
// can correct the entry or cancel.
void frm__22_configurador::cmd__ok_Click()
{
    try {
        if (valor_unico(g_str_configurador_campo))
            ok_valor_unico();
        else if (modo_porcentagem())
            ok_porcentagens();
        else
            reject();
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox(platform::LoadResString(30535) + QString::number(e.number) + QStringLiteral(" (") + e.description() +
                             platform::LoadResString(30823),
                         platform::vbOKOnly);
    } catch (const std::exception& e) {
        platform::MsgBox(platform::LoadResString(30824) + QString::fromLocal8Bit(e.what()) +
                             platform::LoadResString(30823),
                         platform::vbOKOnly);
    }
}
