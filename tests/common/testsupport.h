#pragma once

#include <QString>

// Where a test may write: its sandbox (fresh for every run) and the shared
// output folder for screenshots that a person looks at.
namespace TestSupport {

QString sandbox();
QString outputFolder();
// The folder of the built programs (OrbelClient, Snapwell, devserver).
QString programFolder();

} // namespace TestSupport
