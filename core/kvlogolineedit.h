#pragma once

#include <QLineEdit>
#include <QPixmap>

// An input field with a painted icon and divider at its left, a thin frame
// and a focus glow. Inside a combo box it draws only the icon and divider.
class KvLogoLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit KvLogoLineEdit(QWidget *parent = nullptr);

    void SetLogoPixmap(const QPixmap &logo);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool insideComboBox() const;

    QPixmap m_logo;
};
