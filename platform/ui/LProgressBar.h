#pragma once
// A progress bar: a value from 0 to its maximum, drawn as a filled share,
// and the name of the item being worked on beneath it. Its value may change
// for every file of a long copy, so the transcript records it coarsely: the
// line "value <paneID> <percent>" each time the share reaches another tenth
// (0, 10, ... 100). The item name is shown only, never transcribed.

#include <string>

#include "ui/LControl.h"

class LProgressBar : public LControl {
public:
    enum : OSType { class_ID = FOUR_CHAR('p', 'b', 'a', 'r') };

    explicit LProgressBar(LStream* stream);

    SInt32 GetMaxValue() const { return maxValue; }
    // A new maximum; the value is kept within it.
    void SetMaxValue(SInt32 newMax);
    // The value, kept within 0 and the maximum.
    void SetValue(SInt32 newValue) override;
    // The share done in percent, rounded down.
    SInt32 GetPercent() const;

    const std::string& GetItemName() const { return itemName; }
    void SetItemName(const std::string& name);

private:
    void noteValue();

    SInt32 maxValue = 100;
    SInt32 lastTenth = -1;
    std::string itemName;
};
