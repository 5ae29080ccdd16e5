/*
 * Finds and stores the folder that holds the database file. The dialog offers drives and a folder
 * tree; both routes end in mostrar_pasta, which writes the folder into lbl__pasta, and that label
 * is the state the other methods read back. Gravar is enabled when the folder shown is found to
 * contain the database, and saves it through gravar_pasta_dados. The functions at the end run the
 * dialog modally and turn its result into a folder for the caller.
 */
#include "maintenance/frm__22_procurar_bd.h"

#include "config/settings_keys.h"
#include "config/typ_ini.h"
#include "database/database.h"
#include "platform/error_box.h"
#include "platform/nomes_acessiveis.h"
#include "platform/prompts.h"
#include "platform/registry.h"
#include "platform/window_size.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

namespace maintenance {

namespace {
const QString kJanela = QStringLiteral("frm__22_procurar_bd");
}

// An empty path is refused first, since QDir takes it as the current directory and could find a
// database there. A folder bearing the file's name does not count.
bool pasta_tem_banco(const QString& pasta)
{
    if (pasta.isEmpty())
        return false;
    const QFileInfo fi(QDir(pasta).filePath(QLatin1String(database::kArquivoBanco)));
    return fi.exists() && fi.isFile();
}

QString normalizar_pasta_dados(const QString& pasta)
{
    QString p = pasta;
    const auto raiz = [](const QString& s) {
        return s == QLatin1String("/") || s == QLatin1String("\\") ||
               (s.size() == 3 && s[1] == QLatin1Char(':') && (s[2] == QLatin1Char('\\') || s[2] == QLatin1Char('/')));
    };
    while (!raiz(p) && p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return p;
}

bool gravar_pasta_dados(const QString& pasta)
{
    // Memory is set before the store, so when saving fails g_ini still holds the chosen folder for
    // this run, and false is returned after the error report.
    g_ini.str_path_banco_dados = pasta;
    platform::FalhaGravacao falha;
    if (!platform::gsub_Win_Registro_Salvar(chave::APLICACAO, secao::PATH, chave::PATH_BANCO_DADOS, pasta, &falha)) {
        platform::erro_gravacao_registro(QStringLiteral("gsub_Win_Registro_Salvar"),
                                         QStringLiteral("bas__22_registro_windows"),
                                         platform::registro_arquivo(chave::APLICACAO), falha);
        return false;
    }
    return true;
}

frm__22_procurar_bd::frm__22_procurar_bd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(kJanela);
    // The string-table numbers of this window hold other windows' texts;
    // its own title and headings are fixed here.
    setWindowTitle(QStringLiteral("Localizar o Banco de Dados"));
    auto* grade = new QGridLayout(this);
    auto* titulo_arquivo = new QLabel(QStringLiteral("Arquivo procurado:"), this);
    auto* procurado = new QLabel(QString::fromLatin1(database::kArquivoBanco), this);
    procurado->setFrameShape(QFrame::Box);
    lbl__arquivo_encontrado = new QLabel(this);
    lbl__arquivo_encontrado->setFrameShape(QFrame::Box);
    lbl__arquivo_encontrado->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* titulo_pasta = new QLabel(QStringLiteral("Pasta:"), this);
    lbl__pasta = new QLabel(this);
    lbl__pasta->setWordWrap(true);
    modelo_ = new QFileSystemModel(this);
    // The tree shows folders but no files, so lbl__arquivo_encontrado has to tell whether the
    // database is there.
    modelo_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    modelo_->setRootPath(QString());
    dir__caminho = new QTreeView(this);
    dir__caminho->setModel(modelo_);
    for (int c = 1; c < modelo_->columnCount(); ++c)
        dir__caminho->hideColumn(c);
    dir__caminho->header()->hide();
    auto* titulo_unidade = new QLabel(QStringLiteral("Unidade:"), this);
    drv__caminho = new QComboBox(this);
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady())
            drv__caminho->addItem(v.rootPath());
    cmd__gravar = new QPushButton(QStringLiteral("Gravar"), this);
    cmd__cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmd__gravar->setEnabled(false);
    // The lists are read with the captions above them.
    dir__caminho->setAccessibleName(platform::nome_da_legenda(titulo_pasta->text()));
    titulo_unidade->setBuddy(drv__caminho);
    platform::nomear_pela_legenda(drv__caminho, titulo_unidade->text());

    grade->addWidget(titulo_arquivo, 0, 0);
    grade->addWidget(procurado, 1, 0);
    grade->addWidget(lbl__arquivo_encontrado, 2, 0, 3, 1);
    grade->addWidget(titulo_pasta, 0, 1);
    grade->addWidget(lbl__pasta, 1, 1);
    grade->addWidget(dir__caminho, 2, 1);
    grade->addWidget(titulo_unidade, 3, 1);
    grade->addWidget(drv__caminho, 4, 1);
    grade->addWidget(cmd__gravar, 0, 2, 2, 1);
    grade->addWidget(cmd__cancelar, 2, 2, Qt::AlignTop);
    platform::fit_to_screen(this, QSize(459, 204));

    // Connected after setModel, because that call gives the view a new selection model and a
    // connection to an earlier one would be lost.
    connect(dir__caminho->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid())
                    mostrar_pasta(modelo_->filePath(atual));
            });
    // The folders load in the background: the shown folder is brought into
    // view once its parents are listed.
    connect(modelo_, &QFileSystemModel::directoryLoaded, this, [this] {
        if (dir__caminho->currentIndex().isValid())
            dir__caminho->scrollTo(dir__caminho->currentIndex());
    });
    // Connected after the list is filled: adding the first volume makes it current and would
    // otherwise call drv__caminho_Change during construction.
    connect(drv__caminho, &QComboBox::currentIndexChanged, this, [this] { drv__caminho_Change(); });
    connect(cmd__gravar, &QPushButton::clicked, this, [this] { cmd__gravar_Click(); });
    connect(cmd__cancelar, &QPushButton::clicked, this, [this] { cmd__cancelar_Click(); });
}

void frm__22_procurar_bd::mostrar_pasta(const QString& pasta)
{
    lbl__pasta->setText(QDir::toNativeSeparators(pasta));
    // The list's current folder is always the one shown: a list without
    // one takes its first entry (the root) when it gets the focus.
    QString existente = QDir::cleanPath(pasta);
    // Climbs to the nearest folder that exists: for /a/b/c with only /a present it goes through
    // /a/b to /a. The last test ends the climb where a path is its own parent, as at a root. The
    // label keeps the folder asked for.
    while (!existente.isEmpty() && !QFileInfo(existente).isDir() && QFileInfo(existente).dir().path() != existente)
        existente = QFileInfo(existente).dir().path();
    const QModelIndex i = modelo_->index(existente);
    if (i.isValid() && dir__caminho->currentIndex() != i) {
        // Without the blocker the currentChanged handler would call this method again with the
        // folder reached by climbing and overwrite the label.
        QSignalBlocker b(dir__caminho->selectionModel());
        dir__caminho->setCurrentIndex(i);
        dir__caminho->scrollTo(i);
    }
    // Called directly, since a change of the tree's current folder made here sends no signal.
    dir__caminho_Change();
}

QString frm__22_procurar_bd::pasta_mostrada() const
{
    // The label holds native separators, so they are turned back to / before the path is used.
    return QDir::fromNativeSeparators(lbl__pasta->text());
}

void frm__22_procurar_bd::dir__caminho_Change()
{
    try {
        const bool tem = pasta_tem_banco(pasta_mostrada());
        lbl__arquivo_encontrado->setText(tem ? QString::fromLatin1(database::kArquivoBanco) : QString());
        cmd__gravar->setEnabled(tem);
    } catch (const std::exception& e) {
        platform::gsub__erro_padrao(QStringLiteral("dir__caminho_Change"), kJanela, e);
    }
}

void frm__22_procurar_bd::drv__caminho_Change()
{
    // A drive that is not ready falls back to the one listed above it.
    int i = drv__caminho->currentIndex();
    // With entry 3 not ready and entry 2 ready, entry 2 is taken; if none from the chosen one
    // upwards is ready, the shown folder stays as it was.
    while (i >= 0) {
        const QStorageInfo info(drv__caminho->itemText(i));
        if (info.isValid() && info.isReady())
            break;
        --i;
    }
    if (i < 0)
        return;
    if (i != drv__caminho->currentIndex()) {
        // The correction must not trigger this handler a second time; the folder is shown once,
        // below.
        QSignalBlocker b(drv__caminho);
        drv__caminho->setCurrentIndex(i);
    }
    mostrar_pasta(drv__caminho->itemText(i));
}

void frm__22_procurar_bd::cmd__gravar_Click()
{
    const QString pasta = normalizar_pasta_dados(pasta_mostrada());
    // Checked again at the click, since the file may have gone after the button was enabled.
    if (!pasta_tem_banco(pasta)) {
        cmd__gravar->setEnabled(false);
        return;
    }
    gravar_pasta_dados(pasta);
    done(Gravado);
}

void frm__22_procurar_bd::cmd__cancelar_Click()
{
    done(Cancelado);
}

// The folder is handed over only for Gravado, and pasta may be null. A result that is neither
// Gravado nor Cancelado counts as Fechado.
frm__22_procurar_bd::Resultado procurar_pasta_dados(QString* pasta, QWidget* parent)
{
    frm__22_procurar_bd janela(parent);
    // Opened where this installation keeps its first database (the data
    // location the start-up chose), never on the program's own folder: from
    // a build tree that is build output, and a Gravar on it would put the
    // clinic's data where a clean rebuild deletes it.
    janela.mostrar_pasta(gfun__pasta_programa_fabrica());
    const int r = platform::ShowModal(&janela);
    if (r == frm__22_procurar_bd::Gravado && pasta)
        *pasta = g_ini.str_path_banco_dados;
    if (r == frm__22_procurar_bd::Gravado)
        return frm__22_procurar_bd::Gravado;
    return r == frm__22_procurar_bd::Cancelado ? frm__22_procurar_bd::Cancelado : frm__22_procurar_bd::Fechado;
}

// Gravado gives the new folder, Fechado keeps pasta_atual, and Cancelado calls encerrar, if there
// is one, and returns an empty string.
QString localizar_pasta_dados(const QString& pasta_atual, const std::function<void()>& encerrar, QWidget* parent)
{
    QString pasta;
    switch (procurar_pasta_dados(&pasta, parent)) {
    case frm__22_procurar_bd::Gravado:
        return pasta;
    case frm__22_procurar_bd::Fechado:
        return pasta_atual;
    case frm__22_procurar_bd::Cancelado:
        break;
    }
    if (encerrar)
        encerrar();
    return QString();
}

} // namespace maintenance
