/*
 * Keeps a reference to its owner, which must therefore outlive the panel.
 */
#pragma once
class Owner;
class Panel {
public:
    explicit Panel(Owner& owner) : owner_(owner) {}
    void open();

private:
    Owner& owner_;
};
