#pragma once
// What a converter tells the object that follows it. Every operation is optional.
#include <string>

class ZQAACAudioConverter;

class ZQAACAudioConverterDelegate {
public:
    virtual ~ZQAACAudioConverterDelegate() = default;
    virtual void AACAudioConverterDidFinishConversion(ZQAACAudioConverter* converter) { (void)converter; }
    virtual void AACAudioConverter(ZQAACAudioConverter* converter, const std::string& didFailWithError)
    {
        (void)converter;
        (void)didFailWithError;
    }
    virtual void AACAudioConverter(ZQAACAudioConverter* converter, float didMakeProgress)
    {
        (void)converter;
        (void)didMakeProgress;
    }
};
