/*
 * Both calls are virtual so a subclass can replace either one. Each takes the document as a shared
 * pointer, and the class keeps no state.
 */
#pragma once

// Reads and writes the application list document {"applicationList": [names]}.

#include <QStringList>
#include <memory>

class CJsonObject;

class CApplicationListDataHandler {
 public:
  CApplicationListDataHandler() = default;
  virtual ~CApplicationListDataHandler() = default;

  virtual QStringList getApplicationNameListFromJson(std::shared_ptr<CJsonObject> kJson);
  virtual void setApplicationNameListToJson(const QStringList& kNames,
                                            std::shared_ptr<CJsonObject> kJson);
};
