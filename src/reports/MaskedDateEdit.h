#pragma once
// The date field of the report filters: typed through the mask "dd/mm/yyyy",
// no time part. While nothing is typed the field reads "  /  /    "; a date
// typed partly or impossibly (31/02/2026) is no date.
#include <QDate>
#include <QLineEdit>
#include <optional>

class MaskedDateEdit : public QLineEdit {
    Q_OBJECT
public:
    // What the field reads while it is empty.
    static constexpr const char* kEmptyText = "  /  /    ";

    explicit MaskedDateEdit(QWidget* parent = nullptr);

    // The field as the user sees it, blanks of the mask included.
    QString Text() const { return displayText(); }
    // The typed date; none when the field is empty, incomplete or impossible.
    std::optional<QDate> Date() const;
    // An invalid date empties the field.
    void SetDate(const QDate& date);
};
