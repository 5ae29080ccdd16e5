#pragma once
// The splash the program shows while it starts: the title picture with the
// version, the build and its date, the copyright notice and the legal
// warning. At every activation it makes sure the data folder holds a page
// logo file, drawing a placeholder when there is none.
#include <QImage>
#include <QWidget>

class QLabel;

class frm__22_iniciar : public QWidget {
    Q_OBJECT
public:
    // `pasta_dados`: where the page logo belongs; `data_versao`: the
    // version date shown after the build.
    frm__22_iniciar(const QString& pasta_dados, const QString& data_versao, QWidget* parent = nullptr);

    // The window's activation: the page logo file and the build text.
    void Form_Activate();

    QLabel* lbl__build = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblWarning = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();
    QString pasta_dados_;
    QString data_versao_;
    // Background of the logo's drawing surface: the database's logo picture.
    QImage fundo_logotipo_;
};
