// One installed implementation of an upward seam (an interface a lower library declares and the game flow
// implements). Until one is installed, calls go to the interface's do-nothing `None`.
#pragma once

template <class Interface> class Seam {
public:
    static Interface& Get() { return *Current(); }
    // pImpl outlives its installation; nullptr uninstalls.
    static void Install(Interface* pImpl) { Current() = pImpl ? pImpl : &NoneInstance(); }

private:
    static Interface& NoneInstance() {
        static typename Interface::None sNone;
        return sNone;
    }
    static Interface*& Current() {
        static Interface* sCurrent = &NoneInstance();
        return sCurrent;
    }
};
