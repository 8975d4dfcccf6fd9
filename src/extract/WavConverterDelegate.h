#pragma once
// What a converter tells the object that follows it. Every operation is optional.
#include <string>

namespace orbalo {

class WavConverter;

class WavConverterDelegate {
public:
    virtual ~WavConverterDelegate() = default;
    virtual void AACAudioConverterDidFinishConversion(WavConverter* converter) { (void)converter; }
    virtual void AACAudioConverter(WavConverter* converter, const std::string& didFailWithError)
    {
        (void)converter;
        (void)didFailWithError;
    }
    virtual void AACAudioConverter(WavConverter* converter, float didMakeProgress)
    {
        (void)converter;
        (void)didMakeProgress;
    }
};

} // namespace orbalo
