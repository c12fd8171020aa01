/*
 * Builds a small fixed-size box with the program's icon, its name and version, and an OK button
 * that closes it.
 */
#include "app/AboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Icons.h"
#include "platform/Version.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("aboutDlg");
    setProperty("controlId", 100);
    setWindowTitle("About Tarvo");
    auto* icon = new QLabel(this);
    icon->setPixmap(TarvoIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(QString::asprintf("Tarvo, v%s, Equation Fitting Tools", TarvoVersion()), this);
    text->setObjectName("aboutText");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(text, 1);
    row->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    // 227 dialog units of an 8-point face wide; as high as its content.
    const QFontMetrics fm(font());
    // A horizontal dialog unit is a quarter of the average character width: at 6 pixels, 227 * 6 /
    // 4 gives 340. A wider size hint wins, so long text is not cut; the layout must be filled
    // before it is asked.
    setFixedSize(std::max(227 * fm.averageCharWidth() / 4, sizeHint().width()), sizeHint().height());
}
