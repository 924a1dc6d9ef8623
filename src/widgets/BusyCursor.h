#pragma once

// Shows the hourglass for the life of the object and then restores whatever
// pointer was showing before.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
