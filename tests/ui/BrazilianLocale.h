#pragma once

#include <QLocale>
#include <gtest/gtest.h>

namespace mirvo::test {

// The process number format of the module (decimal ",", thousands "."), set for the test and restored after.
class BrazilianLocale : public testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void TearDown() override { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

} // namespace mirvo::test
