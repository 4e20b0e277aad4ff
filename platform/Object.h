#pragma once
// The root of the class tree: only a virtual destructor, no run-time class or serialisation.

class CObject {
public:
    CObject() = default;
    virtual ~CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
