#pragma once

#include <QtGlobal>
#include <optional>

class ChipLink;
class MessageService;
class QWidget;

// Reads a charger register for the application screen under the hourglass:
// the word, or nothing after telling the user "Read ERROR" (the link has
// already retried) with the hourglass gone.
std::optional<quint16> readRegisterWord(ChipLink &link, MessageService &messages, QWidget *parent, quint8 command);
