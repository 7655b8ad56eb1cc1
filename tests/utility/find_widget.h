// Finding a window's controls by object name: the windows keep their widgets
// private, so tests look them up as a user's script would, by name.
#ifndef HVX_TESTS_UTILITY_FIND_WIDGET_H
#define HVX_TESTS_UTILITY_FIND_WIDGET_H

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>
#include <string>

// Thrown after the failure is recorded, so a missing control ends the test
// (the test framework reports the exception) instead of dereferencing null.
struct MissingChild : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The one object of type T named name anywhere below root. A missing or
// ambiguous name fails the test with the name in the message and ends it.
template <class T>
T *child(const QObject *root, const QString &name) {
  const std::string what = name.toStdString();
  if (!root) {
    ADD_FAILURE() << "no window to look for \"" << what << "\" in";
    throw MissingChild(what);
  }
  const QList<T *> found = root->findChildren<T *>(name);
  if (found.size() != 1) {
    ADD_FAILURE() << (found.isEmpty() ? "no " : "more than one ") << "object named \"" << what
                  << "\" of the wanted type below \"" << root->objectName().toStdString() << "\"";
    throw MissingChild(what);
  }
  return found.front();
}

template <class T>
T *child(const QObject *root, const char *name) {
  return child<T>(root, QString::fromLatin1(name));
}

template <class T, class Window>
T *child(const std::unique_ptr<Window> &root, const char *name) {
  return child<T>(root.get(), QString::fromLatin1(name));
}

#endif
