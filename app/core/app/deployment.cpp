/*
 * Provides the single process-wide Deployment, created on first use.
 */
#include "app/core/app/deployment.h"

Deployment& Deployment::current() {
  static Deployment deployment;
  return deployment;
}
