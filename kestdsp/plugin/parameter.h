#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <utility>

#include "kestdsp/plugin/parameterprototype/choice.h"
#include "kestdsp/plugin/parameterprototype/decimal.h"
#include "kestdsp/plugin/parameterprototype/integer.h"
#include "kestdsp/plugin/parameterprototype/parameter-prototype.h"

namespace kestdsp::plugin
{
// A type-erased parameter: owns one prototype (Decimal, Choice or Integer)
// and its current value in every form DSP code and displays read.
//
// Not thread-safe: the owner uses it from one thread at a time.
// updateValueFromMapped and getDspDouble allocate nothing and may run on the
// audio thread; the text operations allocate.
class Parameter
{
  public:
    class Concept
    {
      public:
        virtual ~Concept() = default;
        virtual std::unique_ptr<Concept> clone() const = 0;
        virtual double getDspDouble() const = 0;
        virtual double getLinear() const = 0;
        // Writing through the reference changes the linear value alone.
        virtual double &getLinearRef() = 0;
        virtual void updateValueFromLinear(double linearValue) = 0;
        virtual void updateValueFromMapped(double mapped) = 0;
        virtual std::string displayString() const = 0;
        virtual std::string getPatchValueString() const = 0;
        virtual void updateValueFromXml(const std::string &text) = 0;
    };

    template <typename T>
    requires std::derived_from<T, parameterprototype::ParameterPrototype>
    class Model final : public Concept
    {
      public:
        explicit Model(T &&p) : prototype(std::move(p)) {}
        explicit Model(T const &p) : prototype(p) {}

        std::unique_ptr<Concept> clone() const override
        {
            return std::make_unique<Model>(prototype);
        }
        double getDspDouble() const override { return prototype.dsp; }
        double getLinear() const override { return prototype.linear; }
        double &getLinearRef() override { return prototype.linear; }
        void updateValueFromLinear(double linearValue) override
        {
            prototype.applyLinear(linearValue);
        }
        void updateValueFromMapped(double mapped) override { prototype.applyMapped(mapped); }
        std::string displayString() const override
        {
            return prototype.displayString(prototype.linear);
        }
        std::string getPatchValueString() const override { return prototype.getPatchValueString(); }
        void updateValueFromXml(const std::string &text) override
        {
            prototype.updateValueFromXml(text);
        }

        // All value fields live here; conversions are T's own overrides.
        T prototype;
    };

    template <typename T>
    requires std::derived_from<T, parameterprototype::ParameterPrototype> Parameter(T prototype)
        : body(std::make_unique<Model<T>>(std::move(prototype)))
    {
    }

    // Never null for a Parameter that has not been moved from.
    std::unique_ptr<Concept> body;

    // Shorthands for the body's operations.
    double getDspDouble() const { return body->getDspDouble(); }
    double getLinear() const { return body->getLinear(); }
    double &getLinearRef() { return body->getLinearRef(); }
    void updateValueFromLinear(double linearValue) { body->updateValueFromLinear(linearValue); }
    void updateValueFromMapped(double mapped) { body->updateValueFromMapped(mapped); }
    std::string displayString() const { return body->displayString(); }
    std::string getPatchValueString() const { return body->getPatchValueString(); }
    void updateValueFromXml(const std::string &text) { body->updateValueFromXml(text); }
    // A deep copy: a new body holding a copy of the prototype. Allocates.
    Parameter clone() const { return Parameter(body->clone()); }

    // The prototype with its value fields (dspInt, dspFloat, onChange, ...)
    // when the body holds a T; null otherwise.
    template <typename T> T *prototypeAs()
    {
        auto *model = dynamic_cast<Model<T> *>(body.get());
        return model != nullptr ? &model->prototype : nullptr;
    }
    template <typename T> T const *prototypeAs() const
    {
        const auto *model = dynamic_cast<const Model<T> *>(body.get());
        return model != nullptr ? &model->prototype : nullptr;
    }

  private:
    explicit Parameter(std::unique_ptr<Concept> b) : body(std::move(b)) {}
};
} // namespace kestdsp::plugin
