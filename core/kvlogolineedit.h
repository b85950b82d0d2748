#pragma once

#include <QLineEdit>
#include <QPixmap>

// An input field with a painted icon and divider at its left, a thin frame
// and a focus glow. Inside a combo box it draws only the icon and divider.
// Its placeholder is light grey, whatever colour a style sheet gives the
// text.
class KvLogoLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit KvLogoLineEdit(QWidget *parent = nullptr);

    void SetLogoPixmap(const QPixmap &logo);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool insideComboBox() const;
    void keepPlaceholderLight();

    QPixmap m_logo;
};
